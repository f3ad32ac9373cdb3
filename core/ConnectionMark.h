// The connection's state at the start of the address bar: which picture the page in front
// earns, what its tooltip says, and what a click on it tells of the certificate.
#pragma once

#include <string>

#include "platform/BrowseBoxes.h"
#include "platform/Windows.h"

namespace kivo {

struct Program;

struct ConnectionMark {
  EditIcon icon = EditIcon::None;
  std::string tooltip;
  friend bool operator==(const ConnectionMark&, const ConnectionMark&) = default;
};

// A padlock for https with a certificate nothing was wrong with, a warning for one the user
// let pass, an open padlock for http; none for the box's own pages and every other scheme.
ConnectionMark MarkFor(const PageConnection& connection);

// What the note on the picture says: its heading (the tooltip) and its lines, in the order
// host, what was wrong, to whom the certificate was issued, by whom, and for how long.
std::string ConnectionHeading(const PageConnection& connection);
std::string ConnectionDetails(const PageConnection& connection);
// "2026年12月19日", in local time; "未知" for 0.
std::string CertificateDate(std::int64_t seconds);

// A page came into box: when it is the page in front, the picture follows it.
void FollowConnection(Program& program, ComponentRef box);
// The user clicked the picture: the note on it.
void ShowConnectionDetails(Program& program);

}  // namespace kivo
