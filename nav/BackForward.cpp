// Back and forward lists on the toolbar's buttons.
#include "nav/BackForward.h"

#include "ui/MainWindow.h"

namespace kivo {

namespace mw = ui::MainWindow;

namespace {

// Lists the current tab's pages in one direction and turns the chosen item into a relative step.
// Item positions are the only link between ListPages and GoToListed, so the menu must keep the
// order of BackForwardList and skip no page.
void ListPages(Program& program, const char* button, bool forward) {
  Platform& p = program.platform;
  std::vector<std::string> items;
  for (const PageVisited& page : p.boxes.BackForwardList(program.CurrentBrowseBox(), forward)) {
    if (items.size() == kBackForwardItems) break;
    items.push_back(page.title.empty() ? page.address : page.title);
  }
  p.windows.PopUpMenu(program.Main(button), items);
}

// Items count from 0 and steps from 1: index 2 gives 3 forward or -3 back. A negative index
// returns before the address edit is given up.
void GoToListed(Program& program, bool forward, int index) {
  if (index < 0) return;
  program.GiveUpAddressEdit();
  program.platform.boxes.GoBackForward(program.CurrentBrowseBox(),
                                       forward ? index + 1 : -(index + 1));
}

}  // namespace

void BindBackForwardLists(Program& program) {
  Platform& p = program.platform;
  const struct {
    const char* button;
    bool forward;
  } buttons[] = {{mw::图形按钮4, false}, {mw::图形按钮5, true}};
  for (const auto& b : buttons) {
    // Copied because the handlers outlive this loop and its local table.
    const char* button = b.button;
    const bool forward = b.forward;
    p.windows.Bind(
        kMainWindow, button, Event::MenuAsked,
        [&program, button, forward](const EventArgs&) { ListPages(program, button, forward); });
    p.windows.Bind(kMainWindow, button, Event::MenuChosen, [&program, forward](const EventArgs& e) {
      GoToListed(program, forward, e.index);
    });
  }
}

}  // namespace kivo
