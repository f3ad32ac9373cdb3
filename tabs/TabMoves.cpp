// Choosing and closing tabs by key and mouse, kept in step with the browser list.
#include "tabs/TabMoves.h"

#include "tabs/ClosedTabs.h"
#include "tabs/TabSet.h"
#include "ui/MainWindow.h"

namespace kivo {

namespace mw = ui::MainWindow;

namespace {

// The strip's last tab is the trailing one that opens new tabs, so it is left out; with a strip of
// 4 tabs this gives 3, which is also the trailing tab's index.
int PageTabs(Program& program) {
  return program.platform.strips.TabCount(program.Main(mw::高级选择夹1)) - 1;
}

int Current(Program& program) {
  return program.platform.strips.CurrentTab(program.Main(mw::高级选择夹1));
}

}  // namespace

// C++ % keeps the sign of the dividend, so a step back from the first tab must be lifted into
// range: with 3 page tabs, (0 - 1) % 3 is -1 and becomes 2, while (2 + 1) % 3 is 0.
int PageTabAfter(int current, int pageTabs, int step) {
  if (pageTabs <= 0) return 0;
  const int next = (current + step) % pageTabs;
  return next < 0 ? next + pageTabs : next;
}

// The strip is switched before SelectTab, which moves no strip itself when k is a page tab.
void ChoosePageTab(Program& program, int k) {
  if (k < 0 || k >= PageTabs(program) || k == Current(program)) return;
  program.platform.strips.SetCurrentTab(program.Main(mw::高级选择夹1), k);
  SelectTab(program, k);
}

void ChooseNextTab(Program& program) {
  ChoosePageTab(program, PageTabAfter(Current(program), PageTabs(program), 1));
}

void ChoosePreviousTab(Program& program) {
  ChoosePageTab(program, PageTabAfter(Current(program), PageTabs(program), -1));
}

void ChooseTabNumber(Program& program, int n) {
  ChoosePageTab(program, n - 1);
}

void ChooseLastTab(Program& program) {
  ChoosePageTab(program, PageTabs(program) - 1);
}

void CloseTab(Program& program, int i) {
  Platform& p = program.platform;
  const ComponentRef strip = program.Main(mw::高级选择夹1);
  if (i <= 0 || i >= p.strips.TabCount(strip) - 1) return;
  if (i == p.strips.CurrentTab(strip)) return CloseCurrentTab(program);
  // Another tab: the one in front, the address bar and the caption stay as they are.
  RememberClosedTab(program, i);
  // The browser list counts from 1, so strip tab i is element i + 1; after Remove that index would
  // name the next tab's box, hence Destroy goes first.
  p.windows.Destroy(program.globals.BrowserList.Element(i + 1));
  program.globals.BrowserList.Remove(i + 1);
  p.strips.RemoveTab(strip, i);
}

void OpenInBackgroundTab(Program& program, const std::string& address) {
  CreatePageTab(program, PageTabs(program), address, false);
}

}  // namespace kivo
