// Program entry: binds the handlers, opens MainWindow and runs until it closes; the exit code
// is the port's (non-zero when MainWindow cannot be built).
#include <glib.h>

#include <iostream>

#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "platform/gtk/Convert.h"
#include "platform/gtk/GtkPlatform.h"

int main(int argc, char** argv) {
  // "--version" and "--help" answer before the toolkit starts: no display, no window.
  if (argc > 1) {
    const std::string reply = kivo::CommandLineReply(kivo::gtk::FromUtf8(argv[1]));
    if (!reply.empty()) {
      std::cout << kivo::gtk::ToUtf8(reply) << std::flush;
      return 0;
    }
  }
  // One name for the desktop: the launcher's file, its icon and the window's class, so the
  // running window shows under the launcher's icon.
  g_set_prgname(KIVO_APP_ID);
  g_set_application_name("KIVO浏览器M1");
  std::unique_ptr<kivo::Platform> platform = kivo::MakeGtkPlatform(argc, argv);
  kivo::Program program(*platform);
  kivo::BindAllWindows(program);
  return platform->windows.Run(kivo::kMainWindow);
}
