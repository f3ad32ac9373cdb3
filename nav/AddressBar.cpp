// The address bar and the go button.
#include "nav/AddressBar.h"

#include "nav/Search.h"
#include "nav/Suggest.h"
#include "platform/Text.h"
#include "ui/MainWindow.h"

namespace kivo {

namespace mw = ui::MainWindow;

// Turns the bar's text into an address, shows that address in the bar and loads it into the
// current tab. Enter and the go button arrive here through GoFromAddressBar, which first settles
// the chosen suggestion. Selecting on a click is separate and hangs on AddressSelectPending, set
// when the bar loses the focus and cleared once ClickSelect has selected the text.
void GoToAddress(Program& program) {
  Platform& p = program.platform;
  const ComponentRef box = program.CurrentBrowseBox();
  const ComponentRef edit = program.Main(mw::编辑框1);
  const std::string typed = p.windows.GetText(edit);
  // The template is fetched only for a search, because SearchTemplate reads the settings and may
  // print an error.
  const std::string address =
      AddressForTyped(typed, IsSearchText(typed) ? SearchTemplate(program) : "");
  WriteAddressBar(program, address);
  if (!box.Valid()) return;
  p.boxes.SetAddress(box, address);
  p.windows.Focus(box);
}

void ClickSelect(Program& program) {
  if (program.globals.AddressSelectPending == 0) return;
  Platform& p = program.platform;
  const ComponentRef edit = program.Main(mw::编辑框1);
  // The flag stays set here, so a later click that leaves no selection still selects the whole
  // text.
  if (p.windows.GetInt(edit, Prop::SelLength) != 0) return;  // the user selected by dragging
  p.windows.SetInt(edit, Prop::SelLength, text::Len(p.windows.GetText(edit)));
  program.globals.AddressSelectPending = 0;
}

void BindAddressBar(Program& program) {
  Platform& p = program.platform;
  constexpr int kEnter = 13;
  p.windows.Bind(kMainWindow, mw::图形按钮1, Event::Clicked,
                 [&program](const EventArgs&) { GoFromAddressBar(program); });
  p.windows.Bind(kMainWindow, mw::编辑框1, Event::KeyReleased, [&program](const EventArgs& e) {
    if (e.keyCode == kEnter) GoFromAddressBar(program);
  });
  p.windows.Bind(kMainWindow, mw::编辑框1, Event::FocusLost, [&program](const EventArgs&) {
    program.globals.AddressSelectPending = 1;
    program.globals.SuggestedRows.clear();
    program.platform.suggestions.ShowSuggestions(program.Main(mw::编辑框1), {});
    program.GiveUpAddressEdit();
  });
  for (Event release : {Event::LeftButtonReleased, Event::RightButtonReleased})
    p.windows.Bind(kMainWindow, mw::编辑框1, release,
                   [&program](const EventArgs&) { ClickSelect(program); });
}

}  // namespace kivo
