// The history of the real program: visits kept over a real restart of the executable, what the
// tabs record (final addresses, later titles, no own pages, failures or downloads) found by
// pinyin, the broken file said once in the status bar, and the program killed while it visits
// pages leaving a whole file that keeps every visit already written. The profile is this test's
// own (tests/with-display.sh).
#include <glibmm/spawn.h>

#include <random>

#include "history/Visits.h"
#include "tests/e2e/LiveProgram.h"
#include "tests/reliability/HistoryFiles.h"
#include "tests/support/ClosedPort.h"
#include "ui8/MainWindow.h"

namespace kivo::test {
namespace {

namespace fs = std::filesystem;
namespace mw8 = ui8::MainWindow;

constexpr const char* kHistoryPages = KIVO_SOURCE_DIR "/tests/e2e/history_pages.py";

fs::path ProfileFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  return fs::path(data ? data : "/nonexistent") / "kivo-browser";
}

std::string HistoryFile() {
  return (ProfileFolder() / "history.sqlite").string();
}

// Each page the file holds: "address|title|visits", in address order; none before the program
// has made the file.
std::vector<std::string> Pages() {
  std::vector<std::string> rows = Sql(
      HistoryFile(), "SELECT address || '|' || title || '|' || visits FROM pages ORDER BY address");
  if (rows.size() == 1 && rows[0].rfind("error: ", 0) == 0) rows.clear();
  return rows;
}

bool Has(const std::vector<std::string>& rows, const std::string& row) {
  return std::find(rows.begin(), rows.end(), row) != rows.end();
}

// Waits, outside any main loop, for what a child program does.
bool Eventually(const std::function<bool()>& done, int ms = 20000) {
  for (int waited = 0; waited < ms * kDeadlineRoom; waited += 100) {
    if (done()) return true;
    usleep(100000);
  }
  return done();
}

// The real executable as a child process on one address.
class Child {
 public:
  // errors: a file for what it says on standard error ("" keeps the test's own).
  explicit Child(const std::string& address, const std::string& errors = "") {
    m_pid = fork();
    if (m_pid == 0) {
      if (!errors.empty()) freopen(errors.c_str(), "w", stderr);
      execl(KIVO_BINARY, "kivo", address.c_str(), nullptr);
      _exit(127);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Kill(); }
  void Kill() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }
  // The user closes its window (Alt+F4, pressed again while the window still shows); the exit
  // code, or -1 when it did not end.
  int Close() {
    for (int i = 0; i < 600; ++i) {
      if (i % 50 == 0) {
        std::string window = Spawn("xdotool search --all --onlyvisible --pid " +
                                   std::to_string(m_pid) + " --name 'KIVO浏览器M1'");
        window = window.substr(0, window.find('\n'));
        if (!window.empty())
          Spawn("xdotool windowactivate --sync " + window + " key --clearmodifiers alt+F4");
      }
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      usleep(100000);
    }
    return -1;
  }

 private:
  static std::string Spawn(const std::string& command) {
    std::string out, err;
    int status = 0;
    Glib::spawn_command_line_sync(command, &out, &err, &status);
    return status == 0 ? out : "";
  }
  pid_t m_pid = -1;
};

TEST(HistoryE2e, VisitsAreKeptOverARealRestartOfTheProgram) {
  PageServer server(kHistoryPages);
  const std::string news = server.Url("/news.html"), baidu = server.Url("/baidu.html");
  {
    Child first(news);
    ASSERT_TRUE(Eventually([&] { return Has(Pages(), news + "|新闻|1"); })) << Pages().size();
    EXPECT_EQ(first.Close(), 0);
  }
  {
    Child second(baidu);
    ASSERT_TRUE(Eventually([&] { return Has(Pages(), baidu + "|百度一下，你就知道|1"); }));
    EXPECT_EQ(second.Close(), 0);
  }
  Child third(news);
  ASSERT_TRUE(Eventually([&] { return Has(Pages(), news + "|新闻|2"); }));
  EXPECT_EQ(third.Close(), 0);
  EXPECT_EQ(Pages(), (std::vector<std::string>{baidu + "|百度一下，你就知道|1", news + "|新闻|2"}));
  EXPECT_EQ(Sql(HistoryFile(), "SELECT readings FROM pages ORDER BY address"),
            (std::vector<std::string>{"baiduyixia nijiuzhidao bdyx njzd", "xinwen xw"}));
  EXPECT_EQ(fs::status(ProfileFolder()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(HistoryE2e, TheTabsRecordFinalAddressesAndLaterTitlesButNotTheirOwnPagesFailuresOrDownloads) {
  PageServer server(kHistoryPages);
  TempFolder downloads;  // where the file goes
  fs::create_directories(downloads.path() / "config");
  std::ofstream(downloads.path() / "config/user-dirs.dirs")
      << "XDG_DOWNLOAD_DIR=\"" << (downloads.path() / "saved").string() << "\"\n";
  setenv("XDG_CONFIG_HOME", (downloads.path() / "config").c_str(), 1);
  g_reload_user_special_dirs_cache();
  LiveProgram live({});  // about:Tabs
  const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/gone.html";
  auto recent = [&] {
    std::vector<std::string> found;
    for (const HistoryEntry& e : live.P().history.Recent({}, 50))
      found.push_back(U8(e.address) + "|" + U8(e.title));
    std::sort(found.begin(), found.end());
    return found;
  };
  live.Run([&] {
    auto go = [&](const std::string& address) {
      live.P().boxes.SetAddress(live.Box(1), Gb(address));
    };
    // A page is a visit once it has finished loading, which may come after its title: each
    // page to be kept is left only then (one left sooner has not finished, and is not kept).
    auto loaded = [&] {
      return WaitFor([&] { return live.P().boxes.Loading(live.Box(1)).phase == LoadPhase::Loaded; },
                     15000);
    };
    go(server.Url("/moved"));
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "到了"));
    ASSERT_TRUE(loaded());
    go(refused);
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "无法显示此网页"));
    go(server.Url("/later.html"));
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "后来的标题"));
    ASSERT_TRUE(loaded());
    go(server.Url("/file.zip"));  // saved; the page stays
    ASSERT_TRUE(WaitFor(
        [&] {
          return U8(live.P().windows.GetText(live.Main(mw8::状态条1))) == "下载完成：file.zip";
        },
        10000));
    go(server.Url("/news.html"));
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "新闻"));
    const std::vector<std::string> want{server.Url("/landed.html") + "|到了",
                                        server.Url("/later.html") + "|后来的标题",
                                        server.Url("/news.html") + "|新闻"};
    EXPECT_TRUE(WaitFor([&] { return recent() == want; }, 10000)) << [&] {
      std::string all;
      for (const std::string& row : recent()) all += row + "\n";
      return all;
    }();
    for (const char* word : {"xinwen", "XW", "新闻"}) {
      const std::vector<HistoryEntry> found = live.P().history.Find({Gb(word)}, 8);
      ASSERT_EQ(found.size(), 1u) << word;
      EXPECT_EQ(U8(found[0].address), server.Url("/news.html")) << word;
    }
  });
}

TEST(HistoryE2e, ABrokenFileIsMovedAsideAndTheStatusBarSaysSoOnce) {
  PageServer server(kHistoryPages);
  fs::create_directories(ProfileFolder());
  std::ofstream(HistoryFile(), std::ios::binary) << std::string(4096, '#');
  LiveProgram live({server.Url("/news.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "新闻"));
    EXPECT_TRUE(WaitFor(
        [&] {
          return U8(live.P().windows.GetText(live.Main(mw8::状态条1))) == kHistoryStartedAnew;
        },
        10000))
        << U8(live.P().windows.GetText(live.Main(mw8::状态条1)));
    Screenshot("history-started-anew.png");
    int aside = 0;
    for (const auto& e : fs::directory_iterator(ProfileFolder()))
      aside += e.path().filename().string().rfind("history.sqlite.broken-", 0) == 0;
    EXPECT_EQ(aside, 1);
    EXPECT_TRUE(WaitFor([&] { return !live.P().history.Find({"xinwen"}, 8).empty(); }, 10000));
  });
}

// Killed while its page walks on to the next every few milliseconds: each time the file is
// whole and keeps every visit seen in it before the kill, and the next start finds it sound.
TEST(HistoryE2e, KilledWhileItVisitsPagesItKeepsAWholeFile) {
  PageServer server(kHistoryPages);
  std::mt19937 random(1219);
  std::uniform_int_distribution<int> visits(3, 15);
  std::set<std::string> seen;
  constexpr int kKills = 5;
  for (int trial = 0; trial < kKills; ++trial) {
    Child child(server.Url("/walk?n=" + std::to_string(trial * 1000)));
    const size_t before = seen.size(), want = before + static_cast<size_t>(visits(random));
    ASSERT_TRUE(Eventually([&] {
      for (const std::string& row : Pages()) seen.insert(row.substr(0, row.find('|')));
      return seen.size() >= want;
    })) << "trial "
        << trial << ": " << seen.size();
    child.Kill();
    ASSERT_EQ(Sql(HistoryFile(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"})
        << "trial " << trial;
    std::set<std::string> kept;
    for (const std::string& row : Pages()) kept.insert(row.substr(0, row.find('|')));
    for (const std::string& address : seen)
      EXPECT_TRUE(kept.count(address)) << "trial " << trial << " lost " << address;
  }
  for (const auto& e : fs::directory_iterator(ProfileFolder()))
    EXPECT_NE(e.path().filename().string().rfind("history.sqlite.broken-", 0), 0u);
}

// Two copies walk pages at once, each page on to the next as soon as it has loaded: every page
// either of them left had finished loading, and is in the file once both have ended; neither
// said a word of a lock.
TEST(HistoryE2e, TwoProgramsVisitingPagesAtOnceLoseNoVisit) {
  PageServer server(kHistoryPages);
  TempFolder folder;
  const std::string errorsA = (folder.path() / "a.txt").string(),
                    errorsB = (folder.path() / "b.txt").string();
  constexpr int kFirstB = 100000;
  {
    Child a(server.Url("/walk?n=0"), errorsA);
    Child b(server.Url("/walk?n=" + std::to_string(kFirstB)), errorsB);
    ASSERT_TRUE(Eventually([&] { return Pages().size() >= 20; })) << Pages().size();
    usleep(8 * 1000 * 1000);  // both walking, both writing
    EXPECT_EQ(a.Close(), 0);
    EXPECT_EQ(b.Close(), 0);
  }
  // The highest page each asked for; each page below it was left after its load.
  int lastA = -1, lastB = -1;
  std::istringstream log(server.Log());
  for (std::string line; std::getline(log, line);) {
    if (line.rfind("/walk?n=", 0) != 0) continue;
    const int n = std::atoi(line.c_str() + 8);
    (n >= kFirstB ? lastB : lastA) = std::max(n >= kFirstB ? lastB : lastA, n);
  }
  ASSERT_GT(lastA, 10);
  ASSERT_GT(lastB, kFirstB + 10);
  std::set<std::string> kept;
  for (const std::string& row : Pages()) kept.insert(row.substr(0, row.find('|')));
  int lost = 0;
  for (int n = 0; n < lastA; ++n) lost += !kept.count(server.Url("/walk?n=" + std::to_string(n)));
  for (int n = kFirstB; n < lastB; ++n)
    lost += !kept.count(server.Url("/walk?n=" + std::to_string(n)));
  EXPECT_EQ(lost, 0) << "of " << lastA + lastB - kFirstB << " visits";
  for (const std::string& errors : {errorsA, errorsB}) {
    // WebKit's network process keeps its own HSTS store in the shared profile, and two first
    // starts at one moment find it locked (libsoup warns, on this stderr too): that store is
    // not the history's, so only the program's own lines count here.
    std::string said;
    std::istringstream lines(ReadFile(errors));
    for (std::string line; std::getline(lines, line);)
      if (line.find("libsoup-WARNING") == std::string::npos) said += line + "\n";
    EXPECT_EQ(said.find("locked"), std::string::npos) << said;
    EXPECT_EQ(said.find("history"), std::string::npos) << said;
  }
  EXPECT_EQ(Sql(HistoryFile(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

}  // namespace
}  // namespace kivo::test
