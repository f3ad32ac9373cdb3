// Zoom steps and the per-site zoom file.
#include "pagetools/Zoom.h"

#include <algorithm>
#include <charconv>

#include "platform/Text.h"
#include "ui/MainWindow.h"

namespace kivo {

namespace mw = ui::MainWindow;

namespace {

constexpr const char* kFile = "Zoom.ini";
constexpr const char* kSection = "缩放配置";
constexpr int kFlashMs = 2000;

std::string ZoomPath(Program& program) {
  return program.platform.desktop.RunDirectory() + "/" + kFile;
}

// The current tab's page at percent; the site remembers it and its other tabs follow.
void SetCurrentZoom(Program& program, int percent) {
  Platform& p = program.platform;
  const ComponentRef box = program.CurrentBrowseBox();
  if (!box.Valid()) return;
  p.tools.SetZoom(box, percent);
  const std::string host = HostOf(p.boxes.Address(box));
  bool stored = true;
  if (!host.empty()) {
    stored = p.ini.IniWrite(ZoomPath(program), kSection, host, std::to_string(percent));
    const BrowserListType& list = program.globals.BrowserList;
    for (int k = 1; k <= list.Length(); ++k)
      if (!(list.Element(k) == box) && HostOf(p.boxes.Address(list.Element(k))) == host)
        p.tools.SetZoom(list.Element(k), percent);
  }
  FlashStatus(program,
              "缩放：" + std::to_string(percent) + "%" + (stored ? "" : "（无法写入设置文件）"));
}

}  // namespace

int ZoomStep(int percent, int direction) {
  if (direction > 0) {
    for (int step : kZoomSteps)
      if (step > percent) return step;
    return std::end(kZoomSteps)[-1];
  }
  for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
    if (*it < percent) return *it;
  return kZoomSteps[0];
}

std::string HostOf(const std::string& address) {
  // The "//" of a host comes right after the scheme: a later one is part of the path
  // ("data:text/html,http://a/").
  const size_t scheme = address.find(':');
  if (scheme == std::string::npos || address.compare(scheme, 3, "://") != 0) return "";
  // A character at a time: the second byte of a GB18030 character may read as '@', '[', ']'
  // or a letter. No byte of one reads as ':', so the walk from there is in step.
  std::string host;
  bool bracketed = false, ended = false;
  for (size_t i = scheme + 3, len = 0; i < address.size(); i += len) {
    len = static_cast<size_t>(text::CharLenAt(address, i));
    const char c = len == 1 ? address[i] : '\0';
    if (c == '/' || c == '?' || c == '#') break;
    if (c == '@') {  // all before it was the user's
      host.clear();
      bracketed = ended = false;
    } else if (c == '[' && host.empty() && !bracketed) {
      bracketed = true;
    } else if (c == (bracketed ? ']' : ':')) {
      ended = true;  // the port follows
    } else if (!ended && c >= 'A' && c <= 'Z') {
      host += static_cast<char>(c - 'A' + 'a');
    } else if (!ended) {
      host += address.substr(i, len);
    }
  }
  return host;
}

int StoredZoom(Program& program, const std::string& host) {
  if (host.empty()) return kNormalZoom;
  const std::string value = program.platform.ini.IniRead(ZoomPath(program), kSection, host);
  int percent = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), percent);
  const bool whole = error == std::errc() && end == value.data() + value.size();
  if (!whole || percent < kZoomSteps[0] || percent > std::end(kZoomSteps)[-1]) return kNormalZoom;
  return percent;
}

void ZoomIn(Program& program) {
  const ComponentRef box = program.CurrentBrowseBox();
  if (box.Valid()) SetCurrentZoom(program, ZoomStep(program.platform.tools.Zoom(box), 1));
}

void ZoomOut(Program& program) {
  const ComponentRef box = program.CurrentBrowseBox();
  if (box.Valid()) SetCurrentZoom(program, ZoomStep(program.platform.tools.Zoom(box), -1));
}

void ZoomReset(Program& program) {
  SetCurrentZoom(program, kNormalZoom);
}

void ApplySiteZoom(Program& program, ComponentRef box) {
  Platform& p = program.platform;
  const int percent = StoredZoom(program, HostOf(p.boxes.Address(box)));
  if (p.tools.Zoom(box) != percent) p.tools.SetZoom(box, percent);
}

void FlashStatus(Program& program, const std::string& text) {
  SayNotice(program, Notice::Zoom, text);
  program.platform.tools.After(kFlashMs, [&program, text] {
    // Unless the window is gone, or something else has been said meanwhile.
    if (!program.Main(mw::状态条1).Valid() || !NoticeStands(program, Notice::Zoom, text)) return;
    const ComponentRef box = program.CurrentBrowseBox();
    if (box.Valid()) FollowPage(program, box);
  });
}

}  // namespace kivo
