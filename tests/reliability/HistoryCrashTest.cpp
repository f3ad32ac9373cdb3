// Crash safety of the history: the store killed (SIGKILL) at random moments while it records,
// hundreds of times, leaves a file that passes SQLite's integrity check and holds every visit it
// had said was recorded, and the next start finds nothing broken; two copies writing at once
// lose no visit and never give up on a lock.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>

#include "tests/reliability/HistoryFiles.h"

namespace kivo::test {
namespace {

// The trials of a normal run; KIVO_HISTORY_KILLS sets another count (the full 200 run under the
// reliability label by default).
int Trials() {
  const char* set = std::getenv("KIVO_HISTORY_KILLS");
  return set ? std::atoi(set) : 200;
}

struct Writer {
  pid_t pid = -1;
  int out = -1, err = -1;
  std::string said, complained;

  Writer(const std::string& file, const std::string& prefix, long count) {
    int o[2], e[2];
    if (pipe(o) != 0 || pipe(e) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(o[1], 1);
      dup2(e[1], 2);
      close(o[0]);
      close(e[0]);
      const std::string n = std::to_string(count);
      execl(KIVO_HISTORY_WRITER, "history_writer", file.c_str(), prefix.c_str(), n.c_str(),
            nullptr);
      _exit(127);
    }
    close(o[1]);
    close(e[1]);
    out = o[0];
    err = e[0];
  }
  // Reads what it says for waitMs, or until it ends.
  void Take(int waitMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    pollfd p[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    char buffer[4096];
    while (true) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (poll(p, 2, static_cast<int>(std::max<long>(0, left.count()))) <= 0) return;
      bool any = false;
      for (int i = 0; i < 2; ++i) {
        if (!(p[i].revents & (POLLIN | POLLHUP))) continue;
        const ssize_t n = read(p[i].fd, buffer, sizeof buffer);
        if (n > 0) (i == 0 ? said : complained).append(buffer, static_cast<size_t>(n)), any = true;
      }
      if (!any) return;  // both ends closed: it has ended
    }
  }
  // Reads until it has said that `visits` visits landed, or deadlineMs pass.
  void TakeReports(size_t visits, int deadlineMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    while (Landed().size() < visits && std::chrono::steady_clock::now() < end) Take(20);
  }
  int Wait() {
    int status = 0;
    waitpid(pid, &status, 0);
    Take(1000);
    close(out);
    close(err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  void Kill() {
    kill(pid, SIGKILL);
    Wait();
  }
  // The visits it said had landed.
  std::vector<long> Landed() const {
    std::vector<long> n;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && line != "anew") n.push_back(std::atol(line.c_str()));
    return n;
  }
};

std::set<std::string> Kept(const std::string& file) {
  const std::vector<std::string> rows = Sql(file, "SELECT address FROM pages");
  return {rows.begin(), rows.end()};
}

TEST(HistoryCrashTest, AKilledStoreKeepsAWholeFileAndEveryVisitItSaidItRecorded) {
  TempFolder folder;
  const std::string file = (folder.path() / "history.sqlite").string();
  std::mt19937 random(20261219);
  std::uniform_int_distribution<int> pauseMs(0, 120);
  std::set<std::string> reported;
  int landedInTrials = 0;
  for (int trial = 0; trial < Trials(); ++trial) {
    Writer writer(file, "http://trial" + std::to_string(trial) + ".example/", -1);
    ASSERT_GT(writer.pid, 0);
    // Every other kill falls while it writes (one in four after several visits, however slow
    // the build), the others at any moment from its start (while it opens and checks the
    // file, too).
    if (trial % 2) writer.TakeReports(trial % 4 == 3 ? 3 : 1, 30000);
    writer.Take(pauseMs(random));
    writer.Kill();
    EXPECT_EQ(writer.said.find("anew"), std::string::npos) << "trial " << trial;
    for (long n : writer.Landed())
      reported.insert("http://trial" + std::to_string(trial) + ".example/" + std::to_string(n));
    landedInTrials += writer.Landed().empty() ? 0 : 1;
    // Killed before it had made the file (a slow start, as under the sanitizers): nothing was
    // said to have landed, and the next start makes it.
    if (!std::filesystem::exists(file)) {
      ASSERT_TRUE(reported.empty()) << "trial " << trial;
      continue;
    }
    ASSERT_EQ(Sql(file, "PRAGMA integrity_check"), std::vector<std::string>{"ok"})
        << "trial " << trial;
    const std::set<std::string> kept = Kept(file);
    for (const std::string& address : reported)
      ASSERT_TRUE(kept.count(address)) << "trial " << trial << " lost " << address;
  }
  // The kills fell while it wrote, not only before it began.
  EXPECT_GE(landedInTrials, Trials() / 2);
  EXPECT_GT(reported.size(), static_cast<size_t>(Trials()));
}

TEST(HistoryCrashTest, TwoCopiesWritingAtOnceLoseNoVisitAndNeverGiveUpOnTheLock) {
  TempFolder folder;
  const std::string file = (folder.path() / "history.sqlite").string();
  constexpr long kEach = 400;
  Writer a(file, "http://a.example/", kEach), b(file, "http://b.example/", kEach);
  EXPECT_EQ(a.Wait(), 0) << a.complained;
  EXPECT_EQ(b.Wait(), 0) << b.complained;
  EXPECT_EQ(a.complained, "");
  EXPECT_EQ(b.complained, "");
  const std::set<std::string> kept = Kept(file);
  EXPECT_EQ(kept.size(), static_cast<size_t>(2 * kEach));
  for (long n = 0; n < kEach; ++n) {
    EXPECT_TRUE(kept.count("http://a.example/" + std::to_string(n))) << n;
    EXPECT_TRUE(kept.count("http://b.example/" + std::to_string(n))) << n;
  }
  EXPECT_EQ(Sql(file, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

}  // namespace
}  // namespace kivo::test
