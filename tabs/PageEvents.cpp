// Title and status-text events of every browse box.
#include "tabs/PageEvents.h"

#include <algorithm>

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
  if (text::Right(address, 1) == "/") body = program.platform.HttpGet(address + "favicon.ico");
  if (text::Len(body) < 1 || text::Find(body, "html") != -1) return 0;
  return program.platform.AppendTabImage(program.Main(mw::高级选择夹1), body);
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
  const ComponentRef box = p.Sender();
  const int tab = TabOf(program, box);
  if (tab < 0) return;
  const ComponentRef strip = program.Main(mw::高级选择夹1);
  // A page in the background writes only its own tab; the window follows the page in front.
  const bool current = tab == p.CurrentTab(strip);
  const std::string title = p.Title(box);
  const std::string address = p.Address(box);
  if (current) ShowTab(program, box, TabShow::Retitled);
  p.SetTabCaption(strip, tab, TabCaptionFor(title));
  p.SetTabTooltip(strip, tab, title + "\r\n" + address);
  p.SetTabImage(strip, tab, SiteIconImage(program, address));
}

void OnStatusText(Program& program) {
  program.platform.SetStatusText(program.Main(mw::状态条1), 0,
                                 program.platform.StatusText(program.platform.Sender()));
}

void BindPageEvents(Program& program) {
  Platform& p = program.platform;
  p.Bind(kMainWindow, mw::超文本浏览框1, Event::TitleChanged,
         [&program](const EventArgs&) { OnPageTitle(program); });
  p.Bind(kMainWindow, mw::超文本浏览框1, Event::StatusTextChanged,
         [&program](const EventArgs&) { OnStatusText(program); });
}

}  // namespace kivo
