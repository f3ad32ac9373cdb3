// One program on the in-memory double for every input of a fuzz target that drives the main
// window: start-up is the expensive part, and the handlers fuzzed keep no state between inputs.
#pragma once

#include "app/MainWindow.h"
#include "tests/support/FakePlatform.h"

namespace kivo::fuzz {

struct StartedProgram {
  test::FakePlatform fake;
  Program program{fake};
  ComponentRef edit, box;
  StartedProgram() {
    BindAllWindows(program);
    fake.Start("MainWindow");
    edit = fake.MainRef(test::Gb("编辑框1"));
    box = fake.MainRef(test::Gb("超文本浏览框1"));
  }
};

}  // namespace kivo::fuzz
