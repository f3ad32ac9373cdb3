// Program entry: binds the handlers, opens MainWindow and runs until it closes; the exit code
// is the port's (non-zero when MainWindow cannot be built).
#include "app/MainWindow.h"
#include "platform/gtk/GtkPlatform.h"

int main(int argc, char** argv) {
  std::unique_ptr<kivo::Platform> platform = kivo::MakeGtkPlatform(argc, argv);
  kivo::Program program(*platform);
  kivo::BindAllWindows(program);
  return platform->Run(kivo::kMainWindow);
}
