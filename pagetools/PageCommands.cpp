// The address bar, full screen, Esc and printing.
#include "pagetools/PageCommands.h"

#include "platform/Text.h"
#include "ui/MainWindow.h"

namespace kivo {

namespace mw = ui::MainWindow;

void FocusAddressBar(Program& program) {
  Platform& p = program.platform;
  const ComponentRef edit = program.Main(mw::编辑框1);
  p.windows.Focus(edit);
  p.windows.SetInt(edit, Prop::SelLength, text::Len(p.windows.GetText(edit)));
}

void ToggleFullscreen(Program& program) {
  Platform& p = program.platform;
  const ComponentRef window = program.Main("");
  p.tools.SetFullscreen(window, p.tools.Fullscreen(window) == FullscreenMode::Off);
}

bool Escape(Program& program) {
  Platform& p = program.platform;
  const ComponentRef window = program.Main("");
  if (p.tools.Fullscreen(window) == FullscreenMode::Page) {
    p.tools.SetFullscreen(window, false);
    return true;
  }
  const ComponentRef box = program.CurrentBrowseBox();
  // An open find bar takes Esc itself: it closes and gives the page its keys back.
  if (!box.Valid() || p.finds.FindBarShown(box)) return false;
  // A page that is neither loading nor waiting on one of its dialogs keeps its own Esc.
  if (p.boxes.Loading(box).phase != LoadPhase::Loading && !p.boxes.ShowsDialog(box)) return false;
  // As the stop button, which also ends the page's dialogs: the address bar keeps what is
  // being typed into it.
  p.boxes.Act(box, BrowseAction::Stop);
  return true;
}

void PrintPage(Program& program) {
  const ComponentRef box = program.CurrentBrowseBox();
  if (box.Valid()) program.platform.tools.Print(box);
}

}  // namespace kivo
