// The one render of the window caption, the address bar and the status line.
#include "core/FrontPage.h"

#include "core/Program.h"
#include "ui/MainWindow.h"

namespace kivo {

namespace mw = ui::MainWindow;

// Keeps program.front as the single state behind the caption, the status line and the address bar.
// The other functions change that state and then call RenderFrontPage, which alone writes it to
// the window. Caption and status are compared with the text last written, while the address and
// the connection icon go by pending flags that are cleared after writing. FollowPage refreshes the
// status part alone; ShowFrontPage takes in everything about a box.
std::string CaptionText(const std::string& title, const std::string& proxy) {
  return proxy.empty() ? title + " - KIVO浏览器M1" : title + " - " + proxy + " - KIVO浏览器M1";
}

// The first that applies wins: a notice, then the link text, then the load phase.
std::string StatusLineText(const FrontPage& front) {
  if (front.notice != Notice::None) return front.noticeText;
  if (!front.link.empty()) return front.link;
  switch (front.load.phase) {
    case LoadPhase::None: return "";
    case LoadPhase::Loading:
      if (front.waking) return "此选项卡已休眠以节省内存，正在重新载入…";
      // The percentage is left out while it is 0; at 40 the line ends in "…（40%）".
      return "正在打开网页 " + front.opening + "…" +
             (front.load.percent > 0 ? "（" + std::to_string(front.load.percent) + "%）" : "");
    case LoadPhase::Loaded: return "完成";
    case LoadPhase::Failed: return front.load.failure;
  }
  return "";
}

void RenderFrontPage(Program& program) {
  Windows& windows = program.platform.windows;
  FrontPage& front = program.front;
  // The title is optional: until one has been set, the caption stays untouched.
  if (front.title) {
    const std::string caption = CaptionText(*front.title, program.globals.ProxyCaption);
    if (front.caption != caption) {
      windows.SetText(program.Main(""), caption);
      front.caption = caption;
    }
  }
  const std::string status = StatusLineText(front);
  if (front.status != status) {
    windows.SetStatusText(program.Main(mw::状态条1), 0, status);
    front.status = status;
  }
  if (front.connectionPending) {
    const ConnectionMark mark = MarkFor(front.connection);
    windows.SetEditIcon(program.Main(mw::编辑框1), mark.icon, mark.tooltip);
    front.connectionPending = false;
  }
  // Written each time it is given, as the same text too: writing is what a tab shown does.
  if (front.addressPending) {
    windows.SetText(program.Main(mw::编辑框1), front.address);
    front.addressPending = false;
  }
}

namespace {

// What box says of itself into the state; a notice gives way to it.
void ReadPage(Program& program, ComponentRef box) {
  BrowseBoxes& boxes = program.platform.boxes;
  FrontPage& front = program.front;
  front.link = boxes.StatusText(box);
  front.load = boxes.Loading(box);
  // The address is kept for the "正在打开网页" text, so it is emptied in every other phase.
  front.opening = front.load.phase == LoadPhase::Loading ? boxes.Address(box) : "";
  front.waking = program.tabMemory.Waking(box);
  front.notice = Notice::None;
  front.noticeText.clear();
}

}  // namespace

// Does not check that box is the current one; the caller must pass the box whose state belongs in
// the status line.
void FollowPage(Program& program, ComponentRef box) {
  ReadPage(program, box);
  RenderFrontPage(program);
}

// An empty link text must not wipe out a standing notice: then the link is cleared and nothing is
// rendered. Otherwise FollowPage runs, and its ReadPage drops the notice.
void FollowLink(Program& program, ComponentRef box) {
  FrontPage& front = program.front;
  if (front.notice != Notice::None && program.platform.boxes.StatusText(box).empty()) {
    front.link.clear();
    return;
  }
  FollowPage(program, box);
}

std::string PageCaption(Program& program, const std::string& title, const std::string& address) {
  // An untitled "about:Tabs" keeps its empty title instead of being named after its address.
  if (!title.empty() || address == "about:Tabs") return title;
  return program.platform.boxes.AddressName(address);
}

void ShowFrontPage(Program& program, ComponentRef box) {
  BrowseBoxes& boxes = program.platform.boxes;
  ReadPage(program, box);
  program.front.address = boxes.Address(box);
  // A page still on its way has no title yet rather than none: its name waits for its title
  // event.
  const std::string title = boxes.Title(box);
  program.front.title = program.front.load.phase == LoadPhase::Loading
                            ? title
                            : PageCaption(program, title, program.front.address);
  program.front.addressPending = true;
  program.front.connection = boxes.Connection(box);
  program.front.connectionPending = true;
  RenderFrontPage(program);
}

// The notice covers link and load texts until ReadPage next clears it, through FollowPage or
// ShowFrontPage.
void SayNotice(Program& program, Notice kind, const std::string& text) {
  program.front.notice = kind;
  program.front.noticeText = text;
  RenderFrontPage(program);
}

bool NoticeStands(const Program& program, Notice kind, const std::string& text) {
  return program.front.notice == kind && program.front.noticeText == text;
}

// Changes the address alone; title, status and connection stay as they were.
void WriteAddressBar(Program& program, const std::string& text) {
  program.front.address = text;
  program.front.addressPending = true;
  RenderFrontPage(program);
}

// Compares the edit box with the address last given to it. This works because whoever sets
// front.address renders at once; a new address left unrendered would look like typing. Text typed
// and then restored exactly counts as not typing.
bool UserIsTypingAddress(Program& program) {
  return program.platform.windows.GetText(program.Main(mw::编辑框1)) != program.front.address;
}

}  // namespace kivo
