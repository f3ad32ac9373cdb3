// What every handler shares: the current tab's browse box.
#include "core/Program.h"

namespace kivo {

ComponentRef Program::CurrentBrowseBox() {
  return globals.BrowserList.Element(platform.CurrentTab(Main(ui::MainWindow::高级选择夹1)) + 1);
}

}  // namespace kivo
