// Page events: the window, the page's own tab and the status bar follow each browse box.
#pragma once

#include <string>

#include "core/Program.h"

namespace kivo {

void BindPageEvents(Program& program);

// Spaces that pad a title of n bytes to 19 bytes.
std::string PadCaption(int n);
// The tab caption: 19 bytes padded, or cut to 19 bytes (whole characters) and "...".
std::string TabCaptionFor(const std::string& title);

void OnPageTitle(Program& program);
void OnStatusText(Program& program);

}  // namespace kivo
