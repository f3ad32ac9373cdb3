// The session's figures for the benchmark (bench/session_rows.py), from the real program in
// this process under the display it is given, against pages at the address given:
//   one      a page opened in a new tab, five times (the median, ms), and the UI process's
//            memory with that one page tab (KiB);
//   restore  a saved session of 50 tabs restored as 恢复 does: how long that holds the window,
//            from then until the front tab's page has loaded (ms), and the UI process's memory
//            once settled with the other 49 still asleep (KiB);
//   keep     a tab opened every 100 ms up to 100, the session composed as its keeping does
//            about once a second: the median and the longest that took on the window's
//            thread (ms); the bytes are written on a thread of their own.
// Prints one "name value" line per figure. Usage: kivo_session_bench MODE BASE_ADDRESS
#include <glibmm/main.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "platform/gtk/GtkPlatform.h"
#include "tabs/Session.h"
#include "tabs/SessionFile.h"
#include "tabs/TabMoves.h"
#include "tabs/TabSet.h"

namespace {

using namespace kivo;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Runs the main loop until done() or seconds have passed; done()'s last value.
bool WaitFor(const std::function<bool()>& done, int seconds = 60) {
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  auto context = Glib::MainContext::get_default();
  while (!done() && Clock::now() < end) context->iteration(false) || (usleep(200), true);
  return done();
}

void Settle(int ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  WaitFor([&] { return Clock::now() >= end; });
}

long RssKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

bool Loaded(Program& program, ComponentRef box) {
  return program.platform.boxes.Loading(box).phase == LoadPhase::Loaded;
}

std::string Page(const std::string& base, int k) {
  return base + "/page" + std::to_string(k) + ".html";
}

// A session of n tabs, as a copy that ended well would have left it, in the profile's folder.
void LeaveSession(const std::string& base, int n) {
  SavedSession s;
  for (int k = 1; k <= n; ++k) s.tabs.push_back({Page(base, 100 + k), "Bench Page", ""});
  s.front = n / 2;
  s.endedCleanly = true;
  const char* data = std::getenv("XDG_DATA_HOME");
  const std::filesystem::path folder =
      std::filesystem::path(data ? data : (std::string(std::getenv("HOME")) + "/.local/share")) /
      "kivo-browser" / "session";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "1-1.session", std::ios::binary) << ComposeSession(s);
}

void One(Program& program, const std::string& base) {
  std::vector<double> took;
  for (int i = 0; i < 5; ++i) {
    const auto start = Clock::now();
    OpenAddressInNewTab(program, Page(base, 10 + i));
    const ComponentRef box = program.CurrentBrowseBox();
    if (!WaitFor([&] { return Loaded(program, box); })) return;
    took.push_back(Ms(Clock::now() - start));
    Settle(300);
    CloseCurrentTab(program);
    Settle(300);
  }
  std::sort(took.begin(), took.end());
  std::printf("new_tab_ms %.2f\n", took[took.size() / 2]);
  OpenAddressInNewTab(program, Page(base, 1));
  const ComponentRef box = program.CurrentBrowseBox();
  WaitFor([&] { return Loaded(program, box); });
  Settle(3000);
  std::printf("one_tab_kib %ld\n", RssKiB());
}

void Restore(Program& program) {
  const auto start = Clock::now();
  RestorePreviousSession(program);
  std::printf("restore_call_ms %.2f\n", Ms(Clock::now() - start));
  const ComponentRef front = program.CurrentBrowseBox();
  if (!WaitFor([&] { return Loaded(program, front); })) return;
  std::printf("restore_ms %.2f\n", Ms(Clock::now() - start));
  Settle(3000);
  int asleep = 0;
  for (int k = 1; k <= program.globals.BrowserList.Length(); ++k)
    asleep += program.platform.sleep.Asleep(program.globals.BrowserList.Element(k)) ? 1 : 0;
  std::printf("restored_asleep %d\n", asleep);
  std::printf("restored_kib %ld\n", RssKiB());
}

void Keep(Program& program, const std::string& base) {
  std::vector<double> took;
  auto lastCompose = Clock::now();
  for (int k = 1; k < 100; ++k) {
    OpenInBackgroundTab(program, Page(base, 200 + k));
    const auto next = Clock::now() + std::chrono::milliseconds(100);
    WaitFor([&] { return Clock::now() >= next; });
    if (Clock::now() - lastCompose >= std::chrono::seconds(1)) {
      lastCompose = Clock::now();
      const auto start = Clock::now();
      const std::string bytes = ComposeCurrentSession(program, false);
      took.push_back(Ms(Clock::now() - start));
      if (bytes.empty()) return;
    }
  }
  if (took.empty()) return;
  std::sort(took.begin(), took.end());
  std::printf("keep_ms_median %.3f\nkeep_ms_max %.3f\n", took[took.size() / 2], took.back());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s one|restore|keep BASE_ADDRESS\n", argv[0]);
    return 2;
  }
  const std::string mode = argv[1], base = argv[2];
  if (mode == "restore") LeaveSession(base, 50);
  char* args[] = {argv[0], nullptr};
  std::unique_ptr<Platform> platform = MakeGtkPlatform(1, args);
  Program program(*platform);
  BindAllWindows(program);
  Glib::signal_timeout().connect_once(
      [&] {
        WaitFor([&] { return Loaded(program, program.globals.BrowserList.Element(1)); });
        Settle(1000);
        if (mode == "one") One(program, base);
        if (mode == "restore") Restore(program);
        if (mode == "keep") Keep(program, base);
        std::fflush(stdout);
        platform->windows.CloseWindow(platform->windows.Find(kMainWindow, ""));
      },
      50);
  return platform->windows.Run(kMainWindow);
}
