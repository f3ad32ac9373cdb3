// The session's figures for the benchmark (bench/session_rows.py), from the real program in
// this process under the display it is given, against pages at the address given:
//   one      the UI process's memory with one page tab, once settled (KiB);
//   memory   a saved session of 50 tabs restored as 恢复 does, and the UI process's memory once
//            settled with the other 49 still asleep (KiB);
//   restore  pairs, side by side in this one process: a page opened in a new tab, then a
//            session of 50 tabs restored behind the tabs open (how long restoring holds the
//            window, and from 恢复 until the front tab's page has loaded), its tabs then
//            closed again; one "pair NEW_MS RESTORE_MS CALL_MS" line each;
//   keep     a tab opened every 100 ms up to 100 while the session is kept as the program
//            keeps it (about once a second): how long each keeping took on the window's
//            thread, the median and the longest (ms); the bytes are written on a thread of
//            their own.
// Prints one "name value" line per figure. Usage: kivo_session_bench MODE BASE_ADDRESS
#include <glibmm/main.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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

// The time this thread has run, which the machine's other work does not lengthen.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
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

// A session of n tabs at the server's pages from + 1 on, the middle one in front.
SavedSession Tabs(const std::string& base, int n, int from) {
  SavedSession s;
  for (int k = 1; k <= n; ++k) s.tabs.push_back({Page(base, from + k), "Bench Page", ""});
  s.front = n / 2;
  s.endedCleanly = true;
  return s;
}

// A session of n tabs, as a copy that ended well would have left it, in the profile's folder.
void LeaveSession(const std::string& base, int n) {
  const SavedSession s = Tabs(base, n, 100);
  const char* data = std::getenv("XDG_DATA_HOME");
  const std::filesystem::path folder =
      std::filesystem::path(data ? data : (std::string(std::getenv("HOME")) + "/.local/share")) /
      "kivo-browser" / "session";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "1-1.session", std::ios::binary) << ComposeSession(s);
}

// Every page tab but the first closes, and their web processes have time to go.
void CloseAllButFirst(Program& program) {
  const ComponentRef strip = program.Main(ui::MainWindow::高级选择夹1);
  for (int k = program.platform.strips.TabCount(strip) - 2; k >= 1; --k) CloseTab(program, k);
  Settle(1500);
}

void One(Program& program, const std::string& base) {
  OpenAddressInNewTab(program, Page(base, 1));
  const ComponentRef box = program.CurrentBrowseBox();
  WaitFor([&] { return Loaded(program, box); });
  Settle(3000);
  std::printf("one_tab_kib %ld\n", RssKiB());
}

void Memory(Program& program) {
  RestorePreviousSession(program);
  const ComponentRef front = program.CurrentBrowseBox();
  if (!WaitFor([&] { return Loaded(program, front); })) return;
  WaitFor([&] { return program.globals.BrowserList.Length() == 50; });
  Settle(3000);
  int asleep = 0;
  for (int k = 1; k <= program.globals.BrowserList.Length(); ++k)
    asleep += program.platform.sleep.Asleep(program.globals.BrowserList.Element(k)) ? 1 : 0;
  std::printf("restored_asleep %d\n", asleep);
  std::printf("restored_kib %ld\n", RssKiB());
}

void Restore(Program& program, const std::string& base, int pairs) {
  // The first tab shows a page, as the user's would: every restore goes behind it, the same way.
  program.platform.boxes.SetAddress(program.globals.BrowserList.Element(1), Page(base, 2));
  WaitFor([&] { return Loaded(program, program.globals.BrowserList.Element(1)); });
  Settle(1000);
  for (int i = 0; i < pairs; ++i) {
    auto start = Clock::now();
    OpenAddressInNewTab(program, Page(base, 10 + i));
    const ComponentRef box = program.CurrentBrowseBox();
    if (!WaitFor([&] { return Loaded(program, box); })) return;
    const double newTab = Ms(Clock::now() - start);
    CloseAllButFirst(program);
    // As the start offers it; the page addresses differ from those of the new tabs.
    program.session.offered = Tabs(base, 50, 1000 + 100 * i);
    program.session.offerOpen = true;
    start = Clock::now();
    RestorePreviousSession(program);
    const double call = Ms(Clock::now() - start);
    const ComponentRef front = program.CurrentBrowseBox();
    if (!WaitFor([&] { return Loaded(program, front); })) return;
    const double restore = Ms(Clock::now() - start);
    std::printf("pair %.2f %.2f %.2f\n", newTab, restore, call);
    std::fflush(stdout);
    WaitFor([&] { return program.globals.BrowserList.Length() == 51; });
    CloseAllButFirst(program);
  }
}

void Keep(Program& program, const std::string& base) {
  // The program's own keeping, timed: its clock calls compose about once a second.
  std::vector<double> took, worked;  // the window's wait, and the time the thread ran in it
  program.platform.sessions.KeepSession([&program, &took, &worked](bool ending) {
    const double cpu = ThreadCpuMs();
    const auto start = Clock::now();
    std::string bytes = ComposeCurrentSession(program, ending);
    took.push_back(Ms(Clock::now() - start));
    worked.push_back(ThreadCpuMs() - cpu);
    return bytes;
  });
  for (int k = 1; k < 100; ++k) {
    OpenInBackgroundTab(program, Page(base, 200 + k));
    Settle(100);
  }
  Settle(2500);  // the last tabs' pages have loaded and been kept
  // The run's end keeps it as ever, once the figures here are gone.
  program.platform.sessions.KeepSession(
      [&program](bool ending) { return ComposeCurrentSession(program, ending); });
  if (took.size() < 5) return;
  std::sort(took.begin(), took.end());
  std::printf("keep_count %zu\nkeep_ms_median %.3f\nkeep_ms_max %.3f\nkeep_cpu_ms_max %.3f\n",
              took.size(), took[took.size() / 2], took.back(),
              *std::max_element(worked.begin(), worked.end()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s one|memory|restore|keep BASE_ADDRESS\n", argv[0]);
    return 2;
  }
  const std::string mode = argv[1], base = argv[2];
  if (mode == "memory") LeaveSession(base, 50);
  char* args[] = {argv[0], nullptr};
  std::unique_ptr<Platform> platform = MakeGtkPlatform(1, args);
  Program program(*platform);
  BindAllWindows(program);
  Glib::signal_timeout().connect_once(
      [&] {
        WaitFor([&] { return Loaded(program, program.globals.BrowserList.Element(1)); });
        Settle(1000);
        if (mode == "one") One(program, base);
        if (mode == "memory") Memory(program);
        if (mode == "restore") Restore(program, base, 8);
        if (mode == "keep") Keep(program, base);
        std::fflush(stdout);
        platform->windows.CloseWindow(platform->windows.Find(kMainWindow, ""));
      },
      50);
  return platform->windows.Run(kMainWindow);
}
