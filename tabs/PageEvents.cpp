// Title and status-text events of every browse box.
#include "tabs/PageEvents.h"

#include <algorithm>
#include <map>

#include "history/Visits.h"
#include "memory/TabSleep.h"
#include "platform/Text.h"
#include "tabs/TabSet.h"
#include "ui/MainWindow.h"

namespace kivo {

namespace mw = ui::MainWindow;

namespace {

constexpr int kCaptionBytes = 19;

// The site's icon beside a directory address; 0, the generic page icon, otherwise.
int SiteIconImage(Program& program, ComponentRef strip, const std::string& address) {
  std::string body;
  if (text::Right(address, 1) == "/")
    body = program.platform.network.HttpGet(address + "favicon.ico");
  if (text::Len(body) < 1 || text::Find(body, "html") != -1) return 0;
  return program.platform.strips.AppendTabImage(strip, body);
}

// Whether box is the page in front, whose events the window follows.
bool InFront(Program& program, ComponentRef box) {
  const int tab = TabOf(program, box);
  return tab >= 0 && tab == program.platform.strips.CurrentTab(program.Main(mw::高级选择夹1));
}

// The status line speaks of the page in front only, as the window caption does.
void OnStatusOrLoad(Program& program) {
  const ComponentRef box = program.platform.windows.Sender();
  if (InFront(program, box)) FollowPage(program, box);
}

}  // namespace

std::string PadCaption(int n) {
  return std::string(static_cast<size_t>(std::max(0, kCaptionBytes - n)), ' ');
}

std::string TabCaptionFor(const std::string& title) {
  const int length = text::Len(title);
  if (length > kCaptionBytes) return text::Left(title, kCaptionBytes) + "...";
  return title + PadCaption(length);
}

namespace {

// The window (for the page in front) and the page's own tab say what the page is called and
// where it is now. Returns the page's tab, -1 when it has none.
int FollowPageName(Program& program, ComponentRef box, ComponentRef strip, const EventArgs& page,
                   bool offerAddressBar) {
  Platform& p = program.platform;
  const int tab = TabOf(program, box);
  if (tab < 0) return tab;
  const std::string caption = PageCaption(program, page.title, page.address);
  // A page in the background writes only its own tab; the window follows the page in front.
  if (tab == p.strips.CurrentTab(strip)) {
    SetWindowCaption(program, caption);
    // What the user is typing into the address bar stays: a late page event must not turn it
    // back into the page's address under their fingers.
    if (!UserIsTypingAddress(program)) {
      WriteAddressBar(program, page.address);
      if (offerAddressBar) OfferAddressBar(program, page.address);
    }
  }
  p.strips.SetTabCaption(strip, tab, TabCaptionFor(caption));
  p.strips.SetTabTooltip(strip, tab, caption + "\r\n" + page.address);
  return tab;
}

}  // namespace

void OnPageTitle(Program& program, const EventArgs& page) {
  const ComponentRef box = program.platform.windows.Sender();
  const ComponentRef strip = program.Main(mw::高级选择夹1);
  const int tab = FollowPageName(program, box, strip, page, true);
  if (tab < 0) return;
  program.platform.strips.SetTabImage(strip, tab, SiteIconImage(program, strip, page.address));
  RecordTitle(program, box, page);
}

void OnPageAddress(Program& program, const EventArgs& page) {
  FollowPageName(program, program.platform.windows.Sender(), program.Main(mw::高级选择夹1), page,
                 false);
}

void OnStatusText(Program& program) {
  const ComponentRef box = program.platform.windows.Sender();
  if (InFront(program, box)) FollowLink(program, box);
}

void OnLoadChanged(Program& program) {
  NoteTabLoad(program, program.platform.windows.Sender());
  RecordLoad(program, program.platform.windows.Sender());
  OnStatusOrLoad(program);
  SayHistoryNotice(program);
}

std::string PermissionRefusedText(Permission kind) {
  static const std::map<Permission, const char*> kNames = {
      {Permission::Location, "位置信息"},
      {Permission::Notifications, "通知"},
      {Permission::Camera, "摄像头"},
      {Permission::Microphone, "麦克风"},
      {Permission::CameraAndMicrophone, "摄像头和麦克风"},
      {Permission::Screen, "屏幕共享"},
      {Permission::PointerLock, "鼠标指针锁定"},
      {Permission::MediaDevices, "媒体设备信息"},
      {Permission::ProtectedMedia, "受保护的媒体内容"},
      {Permission::CrossSiteData, "其他网站的数据"},
      {Permission::Clipboard, "剪贴板"},
  };
  const auto it = kNames.find(kind);
  return std::string("已阻止此网页使用") + (it == kNames.end() ? "此项权限" : it->second);
}

void OnPermissionRefused(Program& program, Permission kind) {
  if (InFront(program, program.platform.windows.Sender()))
    SayNotice(program, Notice::Permission, PermissionRefusedText(kind));
}

std::string PopupsBlockedText(int count) {
  return "已阻止此网页打开 " + std::to_string(count) + " 个弹出窗口";
}

void OnPopupsBlocked(Program& program, int count) {
  if (InFront(program, program.platform.windows.Sender()))
    SayNotice(program, Notice::Permission, PopupsBlockedText(count));
}

void BindPageEvents(Program& program) {
  Platform& p = program.platform;
  p.windows.Bind(kMainWindow, mw::超文本浏览框1, Event::TitleChanged,
                 [&program](const EventArgs& e) { OnPageTitle(program, e); });
  p.windows.Bind(kMainWindow, mw::超文本浏览框1, Event::AddressChanged,
                 [&program](const EventArgs& e) { OnPageAddress(program, e); });
  p.windows.Bind(kMainWindow, mw::超文本浏览框1, Event::StatusTextChanged,
                 [&program](const EventArgs&) { OnStatusText(program); });
  p.windows.Bind(kMainWindow, mw::超文本浏览框1, Event::LoadChanged,
                 [&program](const EventArgs&) { OnLoadChanged(program); });
  p.windows.Bind(kMainWindow, mw::超文本浏览框1, Event::PermissionRefused,
                 [&program](const EventArgs& e) {
                   OnPermissionRefused(program, static_cast<Permission>(e.index));
                 });
  p.windows.Bind(kMainWindow, mw::超文本浏览框1, Event::PopupsBlocked,
                 [&program](const EventArgs& e) { OnPopupsBlocked(program, e.index); });
}

}  // namespace kivo
