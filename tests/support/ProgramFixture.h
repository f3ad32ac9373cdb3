// A started program on the in-memory double: MainWindow built and its created handler run.
#pragma once

#include <gtest/gtest.h>

#include "app/MainWindow.h"
#include "tests/support/FakePlatform.h"
#include "ui/MainWindow.h"

namespace kivo::test {

class ProgramTest : public ::testing::Test {
 protected:
  // Handlers are bound here, before Start, because the double drops an event that has no binding:
  // a created event raised earlier would go unnoticed.
  ProgramTest() : program(fake) { BindAllWindows(program); }

  // The arguments go in first, since the created handler runs inside fake.Start and can read them
  // only if they are already there.
  void Start(std::vector<std::string> args = {}) {
    fake.arguments = std::move(args);
    fake.Start(ui::MainWindow::kName);
  }
  FakeControl& Main(const std::string& name) { return fake.Main(name); }
  ComponentRef Ref(const std::string& name) { return fake.MainRef(name); }
  void Click(const std::string& control) { fake.Fire(Ref(control), Event::Clicked); }
  void TypeAndEnter(const std::string& text, int modifiers = 0) {
    fake.windows.SetText(Ref(ui::MainWindow::编辑框1), text);
    EventArgs e;
    e.keyCode = 13;
    e.modifiers = modifiers;
    fake.Fire(Ref(ui::MainWindow::编辑框1), Event::KeyReleased, e);
  }
  std::string Ini(const std::string& file, const std::string& section, const std::string& key) {
    return fake.ini.IniRead(fake.runDirectory + "/" + file, section, key);
  }

  // Must stay declared ahead of program, whose constructor takes it: members are built in this
  // order and destroyed in reverse.
  FakePlatform fake;
  Program program;
};

}  // namespace kivo::test
