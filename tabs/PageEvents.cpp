// Title and status-text events of every browse box.
#include "tabs/PageEvents.h"

#include <algorithm>
#include <map>

#include "memory/TabSleep.h"
#include "platform/Text.h"
#include "tabs/TabSet.h"
#include "ui/MainWindow.h"

namespace kivo {

namespace mw = ui::MainWindow;

namespace {

constexpr int kCaptionBytes = 19;

// The tab that shows this browse box, or -1 when it has none any more.
int TabOf(Program& program, ComponentRef box) {
  const BrowserListType& list = program.globals.BrowserList;
  for (int k = 1; k <= list.Length(); ++k)
    if (list.Element(k) == box) return k - 1;
  return -1;
}

// The site's icon beside a directory address; 0, the generic page icon, otherwise.
int SiteIconImage(Program& program, const std::string& address) {
  std::string body;
  if (text::Right(address, 1) == "/")
    body = program.platform.network.HttpGet(address + "favicon.ico");
  if (text::Len(body) < 1 || text::Find(body, "html") != -1) return 0;
  return program.platform.strips.AppendTabImage(program.Main(mw::高级选择夹1), body);
}

// The link under the pointer first; otherwise how far the page has come.
std::string StatusOf(Program& program, ComponentRef box) {
  Platform& p = program.platform;
  const std::string link = p.boxes.StatusText(box);
  if (!link.empty()) return link;
  const LoadState load = p.boxes.Loading(box);
  switch (load.phase) {
    case LoadPhase::None: return "";
    case LoadPhase::Loading:
      if (TabIsWaking(program, box)) return "此选项卡已休眠以节省内存，正在重新载入…";
      return "正在打开网页 " + p.boxes.Address(box) + "…" +
             (load.percent > 0 ? "（" + std::to_string(load.percent) + "%）" : "");
    case LoadPhase::Loaded: return "完成";
    case LoadPhase::Failed: return load.failure;
  }
  return "";
}

// The status bar speaks of the page in front only, as the window caption does.
void OnStatusOrLoad(Program& program) {
  Platform& p = program.platform;
  const ComponentRef box = p.windows.Sender();
  const int tab = TabOf(program, box);
  if (tab >= 0 && tab == p.strips.CurrentTab(program.Main(mw::高级选择夹1)))
    ShowStatusText(program, box);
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

void OnPageTitle(Program& program) {
  Platform& p = program.platform;
  const ComponentRef box = p.windows.Sender();
  const int tab = TabOf(program, box);
  if (tab < 0) return;
  const ComponentRef strip = program.Main(mw::高级选择夹1);
  // A page in the background writes only its own tab; the window follows the page in front.
  const bool current = tab == p.strips.CurrentTab(strip);
  const std::string title = p.boxes.Title(box);
  const std::string address = p.boxes.Address(box);
  if (current) ShowTab(program, box, TabShow::Retitled);
  p.strips.SetTabCaption(strip, tab, TabCaptionFor(title));
  p.strips.SetTabTooltip(strip, tab, title + "\r\n" + address);
  p.strips.SetTabImage(strip, tab, SiteIconImage(program, address));
}

void ShowStatusText(Program& program, ComponentRef box) {
  program.platform.windows.SetStatusText(program.Main(mw::状态条1), 0, StatusOf(program, box));
}

void OnStatusText(Program& program) {
  OnStatusOrLoad(program);
}

void OnLoadChanged(Program& program) {
  NoteTabLoad(program, program.platform.windows.Sender());
  OnStatusOrLoad(program);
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
  Platform& p = program.platform;
  const int tab = TabOf(program, p.windows.Sender());
  if (tab < 0 || tab != p.strips.CurrentTab(program.Main(mw::高级选择夹1))) return;
  p.windows.SetStatusText(program.Main(mw::状态条1), 0, PermissionRefusedText(kind));
}

std::string PopupsBlockedText(int count) {
  return "已阻止此网页打开 " + std::to_string(count) + " 个弹出窗口";
}

void OnPopupsBlocked(Program& program, int count) {
  Platform& p = program.platform;
  const int tab = TabOf(program, p.windows.Sender());
  if (tab < 0 || tab != p.strips.CurrentTab(program.Main(mw::高级选择夹1))) return;
  p.windows.SetStatusText(program.Main(mw::状态条1), 0, PopupsBlockedText(count));
}

void BindPageEvents(Program& program) {
  Platform& p = program.platform;
  p.windows.Bind(kMainWindow, mw::超文本浏览框1, Event::TitleChanged,
                 [&program](const EventArgs&) { OnPageTitle(program); });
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
