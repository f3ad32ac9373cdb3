// Program entry: binds the handlers, opens MainWindow and runs until it closes; the exit code
// is the port's (non-zero when MainWindow cannot be built).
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
  std::unique_ptr<kivo::Platform> platform = kivo::MakeGtkPlatform(argc, argv);
  kivo::Program program(*platform);
  kivo::BindAllWindows(program);
  return platform->Run(kivo::kMainWindow);
}
