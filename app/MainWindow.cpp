// MainWindow: created and resized handlers, and the binding of every window's events.
#include "app/MainWindow.h"

#include "app/CommandLine.h"
#include "app/Keys.h"
#include "downloads/Downloads.h"
#include "history/HistoryWindow.h"
#include "history/Visits.h"
#include "info/UpdateWindow.h"
#include "memory/TabSleep.h"
#include "nav/AddressBar.h"
#include "nav/BackForward.h"
#include "nav/ConnectionIcon.h"
#include "nav/Search.h"
#include "nav/Suggest.h"
#include "nav/Toolbar.h"
#include "pagetools/Blocking.h"
#include "settings/Bookmark.h"
#include "settings/BrowsingData.h"
#include "settings/SettingsWindow.h"
#include "tabs/PageEvents.h"
#include "tabs/Session.h"
#include "tabs/TabSet.h"
#include "ui/MainWindow.h"

namespace kivo {

namespace mw = ui::MainWindow;

// Joins the main window's start and resizing to the rest of the program. BindAllWindows has to run
// before the message loop, since the two main window handlers are reached only through the events
// it binds. The created event puts the first browse box into BrowserList, shows the search engine
// and the blocking tick, opens the first page from the command line and then offers the previous
// session. The resized event lays the window out again and reads the same list to size the further
// browse boxes. The bound handlers hold the program by reference, so it must outlive the loop.
void OnMainWindowCreated(Program& program) {
  program.globals.BrowserList.Append(program.Main(mw::超文本浏览框1));
  ShowSearchEngine(program);
  ShowBlockingTick(program);
  StartWithCommandLine(program);
  // Runs after the address form too: the early return there leaves only StartWithCommandLine.
  OfferPreviousSession(program);
}

// The order of the steps matters, because later ones read back what earlier ones set. With a
// window 800 wide, the edit box at 100 and a button 40 wide, the edit box becomes 800 - 100 - 40 -
// 20 = 640 wide.
void ApplyLayoutRule(Program& program) {
  Platform& p = program.platform;
  const ComponentRef window = program.Main("");
  const ComponentRef edit = program.Main(mw::编辑框1);
  const ComponentRef go = program.Main(mw::图形按钮1);
  const ComponentRef tabs = program.Main(mw::高级选择夹1);
  const ComponentRef first = program.Main(mw::超文本浏览框1);
  const ComponentRef status = program.Main(mw::状态条1);
  const int w = p.windows.GetInt(window, Prop::Width);
  const int h = p.windows.GetInt(window, Prop::Height);

  // Each value is read at the moment it is needed, so a step sees the steps before it.
  p.windows.SetInt(edit, Prop::Width,
                   w - p.windows.GetInt(edit, Prop::Left) - p.windows.GetInt(go, Prop::Width) - 20);
  // Needs the edit box's new width: 640 + 100 + 5 puts the button at 745. Its right edge is then
  // at 785, so the 20 kept free above is split into 5 before the button and 15 after it.
  p.windows.SetInt(go, Prop::Left,
                   p.windows.GetInt(edit, Prop::Width) + p.windows.GetInt(edit, Prop::Left) + 5);
  p.windows.SetInt(program.Main(mw::分组框1), Prop::Width, w + 10);
  p.windows.SetInt(tabs, Prop::Width, w - 8);
  // Measured from the browse box's top, not the tab strip's own, so both get the same height.
  p.windows.SetInt(
      tabs, Prop::Height,
      h - p.windows.GetInt(first, Prop::Top) - p.windows.GetInt(status, Prop::Height) - 32);
  p.windows.SetInt(first, Prop::Width, w - 8);
  p.windows.SetInt(
      first, Prop::Height,
      h - p.windows.GetInt(first, Prop::Top) - p.windows.GetInt(status, Prop::Height) - 32);
  const BrowserListType& list = program.globals.BrowserList;
  // The list counts from 1, and element 1 is the first browse box, sized above; with a single tab
  // the loop does nothing.
  for (int k = 2; k <= list.Length(); ++k) {
    p.windows.SetInt(list.Element(k), Prop::Width, p.windows.GetInt(first, Prop::Width));
    p.windows.SetInt(list.Element(k), Prop::Height, p.windows.GetInt(first, Prop::Height));
  }
}

void BindMainWindow(Program& program) {
  Platform& p = program.platform;
  p.windows.Bind(kMainWindow, "", Event::Created,
                 [&program](const EventArgs&) { OnMainWindowCreated(program); });
  p.windows.Bind(kMainWindow, "", Event::Resized,
                 [&program](const EventArgs&) { ApplyLayoutRule(program); });
}

void BindAllWindows(Program& program) {
  BindMainWindow(program);
  BindAddressBar(program);
  BindConnectionIcon(program);
  BindToolbar(program);
  BindTabSet(program);
  BindPageEvents(program);
  BindTabSleep(program);
  BindBookmark(program);
  BindSettingsWindow(program);
  BindUpdateWindow(program);
  BindPageTools(program);
  BindDownloads(program);
  BindBrowsingData(program);
  BindSearchEngines(program);
  BindSuggestions(program);
  BindBackForwardLists(program);
  BindHistoryWindow(program);
  BindVisits(program);
  BindBlocking(program);
  BindSession(program);
}

}  // namespace kivo
