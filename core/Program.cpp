// What every handler shares: the current tab's browse box, the address bar's edit.
#include "core/Program.h"

namespace kivo {

ComponentRef Program::CurrentBrowseBox() {
  return globals.BrowserList.Element(platform.strips.CurrentTab(Main(ui::MainWindow::高级选择夹1)) +
                                     1);
}

void Program::GiveUpAddressEdit() {
  front.address = platform.windows.GetText(Main(ui::MainWindow::编辑框1));
}

void Program::ForgetSavedTabs() {
  session.offered = {};
  session.offerOpen = false;
  session.closed.clear();
  platform.sessions.ForgetPrevious();
  platform.sessions.WithdrawOffer(Main(""));
  platform.windows.SetInt(Main(ui::MainWindow::菜单恢复上次的选项卡), Prop::Visible, 0);
}

}  // namespace kivo
