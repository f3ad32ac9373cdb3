// Program entry: binds the handlers, opens MainWindow and runs until it closes.
#include "app/Program.h"
#include "platform/gtk/GtkPlatform.h"

int main(int argc, char** argv) {
  std::unique_ptr<kivo::Platform> platform = kivo::MakeGtkPlatform(argc, argv);
  kivo::Program program(*platform);
  kivo::BindAllWindows(program);
  platform->Run(kivo::kMainWindow);
  return 0;
}
