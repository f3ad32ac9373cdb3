// Kill trials: the real program, started on a few pages, a tab closed now and then, and killed
// (SIGKILL) at a random moment, many times over: the session it leaves is never cut, and holds
// every tab that had been open for more than two seconds before the kill, in order. Each trial
// starts from an empty session folder. KIVO_SESSION_KILLS sets how many (30 unless set; 200 for
// the full count).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>

#include "tabs/SessionFile.h"
#include "tests/e2e/ChildProgram.h"
#include "tests/e2e/LiveProgram.h"

namespace kivo::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Page {
  const char* path;
  const char* title;
};
constexpr Page kPages[] = {{"/a.html", "Page A"},
                           {"/b.html", "Page B"},
                           {"/dark.html", "Dark"},
                           {"/find.html", "Find page"},
                           {"/link.html", "Link page"}};

int Trials() {
  const char* n = std::getenv("KIVO_SESSION_KILLS");
  return n && std::atoi(n) > 0 ? std::atoi(n) : 30;
}

double SecondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

std::vector<std::string> Addresses(const SavedSession& s) {
  std::vector<std::string> out;
  for (const SavedTab& t : s.tabs) out.push_back(t.address);
  return out;
}

TEST(SessionKillTest, AKilledRunLeavesAWholeSessionWithEveryTabOpenForTwoSeconds) {
  PageServer server;
  std::mt19937 random(20261219);
  int late = 0, closedAndKept = 0, slow = 0;
  for (int trial = 0; trial < Trials(); ++trial) {
    fs::remove_all(SessionFolder());
    const int k = 1 + static_cast<int>(random() % 4);
    std::vector<std::string> open;
    for (int i = 0; i < k; ++i) open.push_back(server.Url(kPages[i].path));
    ChildProgram program(open);
    if (!Eventually([&] { return !program.Window().empty(); })) {
      // A machine too busy to show the window within a minute: the trial says nothing of the
      // session, but a program that ended by itself is a fault.
      ASSERT_TRUE(program.Running())
          << "trial " << trial << ": the program ended at start (" << program.Ended() << ")";
      program.Kill();
      ++slow;
      continue;
    }
    Clock::time_point since = Clock::now();  // every tab is open by the time the window shows
    // Half the time the tab in front (the last) closes, once its page has shown.
    std::vector<std::string> afterClose;
    Clock::time_point closed{};
    if (k >= 2 && random() % 2 == 0) {
      std::uniform_real_distribution<double> before(0.0, 1.5);
      usleep(static_cast<useconds_t>(before(random) * 1e6));
      program.Keys("ctrl+w");
      const std::string previous = std::string(kPages[k - 2].title) + " - KIVO浏览器M1";
      if (Eventually([&] { return program.Caption() == previous; }, 3000)) {
        closed = Clock::now();
        afterClose.assign(open.begin(), open.end() - 1);
      }
    }
    std::uniform_real_distribution<double> wait(0.0, 2.8);
    usleep(static_cast<useconds_t>(wait(random) * 1e6));
    const double openFor = SecondsSince(since);
    const double closedFor = closed == Clock::time_point{} ? 0 : SecondsSince(closed);
    program.Kill();

    const std::vector<fs::path> files = SessionFiles();
    ASSERT_LE(files.size(), 1u) << "trial " << trial;
    SavedSession saved;
    if (!files.empty()) {
      ASSERT_EQ(ParseSession(ReadFile(files[0]), saved), SessionRead::Ok)
          << "trial " << trial << ": a cut session";
    }
    if (openFor <= 2.0) continue;
    ++late;
    ASSERT_EQ(files.size(), 1u) << "trial " << trial << ", killed after " << openFor << " s";
    EXPECT_FALSE(saved.endedCleanly);
    const std::vector<std::string> kept = Addresses(saved);
    if (closedFor > 2.0) {
      ++closedAndKept;
      EXPECT_EQ(kept, afterClose) << "trial " << trial << ", closed " << closedFor << " s before";
    } else if (!afterClose.empty()) {
      EXPECT_TRUE(kept == open || kept == afterClose) << "trial " << trial;
    } else {
      EXPECT_EQ(kept, open) << "trial " << trial << ", killed after " << openFor << " s";
    }
  }
  std::printf(
      "%d kills, %d after two seconds, %d of those after a tab closed two seconds before; "
      "%d windows too slow to show\n",
      Trials(), late, closedAndKept, slow);
  EXPECT_GT(late, 0);
  EXPECT_LE(slow, Trials() / 10);
}

}  // namespace
}  // namespace kivo::test
