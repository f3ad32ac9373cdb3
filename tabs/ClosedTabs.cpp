// The closed tabs of the run, and tabs that wait asleep with a kept page.
#include "tabs/ClosedTabs.h"

#include <algorithm>

#include "tabs/PageEvents.h"
#include "tabs/TabSet.h"
#include "ui/MainWindow.h"

namespace kivo {

namespace mw = ui::MainWindow;

// Keeps closed tabs as address, title and history in a newest-first queue, and reopens one by
// making an empty page tab that sleeps with the kept data until it is selected. RememberClosedTab
// must run while the tab's box is still in BrowserList.
SavedTab TabAsItIs(Program& program, ComponentRef box) {
  Platform& p = program.platform;
  return {p.boxes.Address(box), p.boxes.Title(box), p.sessions.TabHistory(box)};
}

bool ShowsUserPage(const SavedTab& tab) {
  return !tab.address.empty() && tab.address != "about:Tabs";
}

void PutToSleepAs(Program& program, int k, ComponentRef box, const SavedTab& tab) {
  Platform& p = program.platform;
  const ComponentRef strip = program.Main(mw::高级选择夹1);
  p.sessions.SleepWith(box, tab.address, tab.title, tab.history);
  program.tabMemory.restored.insert(TabMemory::Of(box));
  p.strips.SetTabCaption(strip, k, TabCaptionFor(tab.title));
  p.strips.SetTabTooltip(strip, k, tab.title + "\r\n" + tab.address);
}

void RememberClosedTab(Program& program, int k) {
  // Tab positions count from 0 but BrowserList from 1: tab 2 is Element(3).
  SavedTab tab = TabAsItIs(program, program.globals.BrowserList.Element(k + 1));
  if (!ShowsUserPage(tab)) return;
  std::deque<ClosedTab>& closed = program.session.closed;
  closed.push_front({k, std::move(tab)});
  if (closed.size() > SessionMemory::kClosedKept) closed.pop_back();
}

void ReopenClosedTab(Program& program) {
  std::deque<ClosedTab>& closed = program.session.closed;
  if (closed.empty()) return;
  // Moved out before pop_front, which destroys the queue's element.
  const ClosedTab last = std::move(closed.front());
  closed.pop_front();
  Platform& p = program.platform;
  const ComponentRef strip = program.Main(mw::高级选择夹1);
  const int pageTabs = p.strips.TabCount(strip) - 1;
  // The strip's last tab is not a page: with 5 tabs there are 4 pages, so an old position of 7
  // becomes 4, right behind the last page. Position 0 becomes 1. The clamp needs at least one page
  // tab.
  const int k = std::clamp(last.position, 1, pageTabs);
  const ComponentRef box = CreatePageTab(program, k, "", false);
  // The kept page goes in before the tab is selected, so that selecting it finds the page to load.
  PutToSleepAs(program, k, box, last.tab);
  p.strips.SetCurrentTab(strip, k);
  SelectTab(program, k);
}

void BindClosedTabs(Program& program) {
  program.platform.windows.Bind(kMainWindow, mw::菜单重新打开关闭的选项卡, Event::Clicked,
                                [&program](const EventArgs&) { ReopenClosedTab(program); });
}

}  // namespace kivo
