// The bindings of the connection's picture.
#include "nav/ConnectionIcon.h"

#include "core/ConnectionMark.h"
#include "ui/MainWindow.h"

namespace kivo {

namespace mw = ui::MainWindow;

// Ties connection changes and clicks on the address bar's icon to the functions that update the
// picture and show the details.
void BindConnectionIcon(Program& program) {
  Platform& p = program.platform;
  p.windows.Bind(kMainWindow, mw::超文本浏览框1, Event::ConnectionChanged,
                 [&program](const EventArgs&) {
                   // The sender tells which browse box changed.
                   FollowConnection(program, program.platform.windows.Sender());
                 });
  p.windows.Bind(kMainWindow, mw::编辑框1, Event::IconClicked,
                 [&program](const EventArgs&) { ShowConnectionDetails(program); });
}

}  // namespace kivo
