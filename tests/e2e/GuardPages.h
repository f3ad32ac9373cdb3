// The hostile pages of guard_pages.py, for the end-to-end tests of the page guards: where the
// server is, what its log says, and the page area the pages show in.
#pragma once

#include <sstream>
#include <string>

#include "tests/e2e/LiveProgram.h"
#include "ui8/MainWindow.h"

namespace kivo::test {

namespace mw8 = ui8::MainWindow;

inline constexpr const char* kGuardPages = KIVO_SOURCE_DIR "/tests/e2e/guard_pages.py";

// How often the server's log has this line.
inline int Count(const std::string& log, const std::string& line) {
  std::istringstream in(log);
  int n = 0;
  for (std::string l; std::getline(in, l);) n += l == line;
  return n;
}

inline bool Logged(const std::string& log, const std::string& line) {
  return Count(log, line) > 0;
}

// The page area: every box shows there, the one in front visible.
inline Gtk::Stack& Pages(LiveProgram& live) {
  return *dynamic_cast<Gtk::Stack*>(live.Widget(mw8::超文本浏览框1)->get_parent());
}

// The page tabs open.
inline int Tabs(LiveProgram& live) {
  return live.Prog().globals.BrowserList.Length();
}

}  // namespace kivo::test
