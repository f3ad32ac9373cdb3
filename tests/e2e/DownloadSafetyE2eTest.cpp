// Downloads against a hostile neighbour and bad luck: links planted in a shared download
// folder, and what a run that ended without its cleanup left behind.
#include <sys/prctl.h>

#include <iostream>

#include "tests/e2e/DownloadFolder.h"
#include "ui8/DownloadWindow.h"
#include "ui8/MainWindow.h"

namespace kivo::test {

namespace dw8 = ui8::DownloadWindow;
namespace mw8 = ui8::MainWindow;
namespace {

// Someone else who may write to the download folder plants links, at the names an earlier
// scheme wrote to, to a file the user can write: nothing is written through them, and the
// download lands as it should. The earlier scheme took the first of its names that was free,
// so two of each download's are taken and the rest are free with WebKit's part taken.
TEST_F(DownloadsE2e, LinksPlantedInTheFolderRedirectNothing) {
  const std::string victim = root + "/victim";
  std::ofstream(victim) << "precious";
  fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_directories(folder);
  std::vector<std::string> planted;
  for (int id = 1; id <= 3; ++id)
    for (int n = 0; n < 6; ++n) {
      const std::string name = ".kivo-download-" + std::to_string(getpid()) + "-" +
                               std::to_string(id) + "-" + std::to_string(n);
      if (n < 2) planted.push_back(name);
      planted.push_back(name + ".wkdownload");
    }
  for (const std::string& name : planted) fs::create_symlink(victim, folder + "/" + name);
  LiveProgram live({server.Url("/page.html")});
  live.Run([&] {
    OpenPage(live);
    ClickPage(live, 20);
    WaitForStatus(live, "下载完成：archive.zip");
    live.P().boxes.SetAddress(live.Box(1), Gb(server.Url("/slow?size=300000&ms=1000")));
    WaitForStatus(live, "下载完成：slow.txt");
  });
  const std::string kept = ReadFile(victim);
  EXPECT_TRUE(kept == "precious") << "the file linked to now holds " << kept.size() << " bytes";
  EXPECT_EQ(fs::status(victim).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  std::vector<std::string> beside;
  for (const auto& e : fs::directory_iterator(root)) beside.push_back(e.path().filename());
  std::sort(beside.begin(), beside.end());
  EXPECT_EQ(beside, (std::vector<std::string>{"config", "victim", "下载 folder"})) << "no copy";
  std::vector<std::string> expected = planted;
  expected.push_back("archive.zip");
  expected.push_back("slow.txt");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Files(), expected);
  for (const std::string& name : planted)
    EXPECT_TRUE(fs::is_symlink(folder + "/" + name) &&
                fs::read_symlink(folder + "/" + name) == victim)
        << name;
  ExpectSaved("archive.zip", 100000);
  ExpectSaved("slow.txt", 300000);
  EXPECT_FALSE(fs::is_symlink(folder + "/archive.zip"));
}

// When a process started (field 22 of its stat, after the name in parentheses).
std::string StartOf(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 22; ++i) fields >> field;
  return field;
}

// What a run that was killed mid-download leaves: its private folder with WebKit's part of
// the file inside, or the two files of the earlier scheme.
void PlantPrivateFolder(const std::string& path) {
  fs::create_directory(path);
  fs::permissions(path, fs::perms::owner_all);
  std::ofstream{path + "/download"};
  std::ofstream(path + "/download.wkdownload") << std::string(5 << 20, 'x');
}

// At start, the leftovers of runs that no longer run go, without the window waiting for it;
// those of a run still going, another user's, links and anything else stay, and nothing is
// removed through a link.
TEST_F(DownloadsE2e, WhatEndedRunsLeftIsRemovedAtStart) {
  // A process of this program's name that runs on (until the test ends, however it ends),
  // and one that has ended.
  const pid_t running = fork();
  if (running == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    pause();
    _exit(0);
  }
  std::shared_ptr<void> stop(nullptr, [running](void*) {
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
  });
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  waitpid(ended, nullptr, 0);
  const std::string live = std::to_string(running), dead = std::to_string(ended);
  const std::string start = StartOf(running);
  ASSERT_FALSE(start.empty());

  const std::string victim = root + "/victim";
  fs::create_directories(victim);
  std::ofstream(victim + "/keep") << "precious";
  fs::create_directories(folder);
  const std::string at = folder + "/.kivo-download-";
  const std::vector<std::string> gone{
      at + dead + "-" + start + "-a1B2c3",
      at + live + "-" + start + "1-Zz9yX8",  // the process id is another run's now
      at + dead + "-" + start + "-w1thLk",   // holds a link to a file elsewhere
      at + dead + "-3-0",                    // the earlier scheme's files
      at + dead + "-3-0.wkdownload",
  };
  PlantPrivateFolder(gone[0]);
  PlantPrivateFolder(gone[1]);
  PlantPrivateFolder(gone[2]);
  fs::create_symlink(victim + "/keep", gone[2] + "/elsewhere");
  std::ofstream{gone[3]};
  std::ofstream(gone[4]) << std::string(1 << 20, 'x');
  std::vector<std::string> kept{
      at + live + "-" + start + "-q1w2e3",  // still being written
      at + live + "-3-0",                   // the earlier scheme's, still being written
      at + dead + "-" + start + "-l1nk00",  // a link to a folder elsewhere
      folder + "/.kivo-download-notes",
      folder + "/report.pdf",
  };
  PlantPrivateFolder(kept[0]);
  std::ofstream{kept[1]};
  fs::create_directory_symlink(victim, kept[2]);
  std::ofstream(kept[3]) << "notes";
  std::ofstream(kept[4]) << "report";
  if (geteuid() == 0) {  // another user's, which only root can plant
    kept.push_back(at + dead + "-" + start + "-n0b0dy");
    PlantPrivateFolder(kept.back());
    ASSERT_EQ(chown(kept.back().c_str(), 65534, 65534), 0);
  }

  LiveProgram program({server.Url("/page.html")});
  program.Run([&] {
    OpenPage(program);
    EXPECT_TRUE(WaitFor(
        [&] {
          return std::none_of(gone.begin(), gone.end(), [](const std::string& p) {
            return fs::symlink_status(p).type() != fs::file_type::not_found;
          });
        },
        10000))
        << "leftovers of ended runs are still there";
    Pump(1000);
  });
  for (const std::string& p : kept)
    EXPECT_NE(fs::symlink_status(p).type(), fs::file_type::not_found) << p;
  EXPECT_TRUE(fs::exists(kept[0] + "/download.wkdownload"));
  EXPECT_TRUE(fs::is_symlink(kept[2]));
  EXPECT_EQ(ReadFile(victim + "/keep"), "precious");
}

// This program's network process (WebKit's, a child of the program, which runs in this test),
// by process id; 0 when there is none or more than one.
pid_t NetworkProcess() {
  std::vector<pid_t> found;
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string stat = ReadFile(e.path().string() + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || stat.find("(WebKitNetworkPr") == std::string::npos) continue;
    if (std::atoi(stat.c_str() + close + 4) == getpid())
      found.push_back(std::atoi(e.path().filename().c_str()));
  }
  return found.size() == 1 ? found[0] : 0;
}

// WebKit's network process dies in the middle of a download: the download fails within a
// few seconds and leaves nothing, and the next one goes through a new network process. A
// second one's 取消, clicked at once after its process died, touches nothing of it.
TEST_F(DownloadsE2e, ADownloadWhoseNetworkProcessDiesFails) {
  LiveProgram live({server.Url("/page.html")});
  const std::string failed = "下载失败：slow.txt（网络连接中断）";
  const int code = live.Run([&] {
    OpenPage(live);
    live.P().boxes.SetAddress(live.Box(1), Gb(server.Url("/slow?size=2726298&ms=60000")));
    ASSERT_TRUE(WaitForStatusStart(live, "正在下载 slow.txt（"));
    const pid_t network = NetworkProcess();
    ASSERT_GT(network, 0) << "no network process of this program";
    const auto killed = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(network, SIGKILL), 0);
    EXPECT_TRUE(WaitFor([&] { return StatusBar(live) == failed; }, 5000)) << StatusBar(live);
    std::cout << "network process killed: the download failed after "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count()
              << " s" << std::endl;
    EXPECT_TRUE(WaitFor([&] { return Files().empty(); }, 5000)) << Files().size();

    live.P().boxes.SetAddress(live.Box(1), Gb(server.Url("/slow?size=2726298&ms=60000")));
    ASSERT_TRUE(WaitForStatusStart(live, "正在下载 slow.txt（"));
    bool rowFailed = false;
    WhenShown(dw8::kName, [&](Gtk::Window& w) {
      Gtk::Widget* cancel = In(w, "列表1:0:取消");
      ASSERT_NE(cancel, nullptr);
      const pid_t next = NetworkProcess();
      ASSERT_GT(next, 0) << "no network process for the second download";
      ASSERT_NE(next, network);
      ASSERT_EQ(kill(next, SIGKILL), 0);
      ClickCentre(*cancel);
      rowFailed = WaitFor([&] { return StatusBar(live) == failed; }, 5000);
      EXPECT_TRUE(WaitFor([&] { return In(w, "列表1:0:取消") == nullptr; }, 3000));
      ClickCentre(*In(w, "按钮1"));
    });
    ChooseMenuItem(mw8::菜单, mw8::菜单下载);
    EXPECT_TRUE(WaitFor([] { return FindWidget(dw8::kName, dw8::列表1) == nullptr; }, 5000));
    EXPECT_TRUE(rowFailed) << StatusBar(live);
    EXPECT_TRUE(WaitFor([&] { return Files().empty(); }, 5000)) << Files().size();
    ClickPage(live, 20);
    WaitForStatus(live, "下载完成：archive.zip");
    ExpectSaved("archive.zip", 100000);
  });
  EXPECT_EQ(code, 0);
}

// Closing at once after the network process died, 确定 answered when asked: the program ends
// with 0 and leaves nothing.
TEST_F(DownloadsE2e, ClosingAfterTheNetworkProcessDiedEndsWithZero) {
  LiveProgram live({server.Url("/page.html")});
  const int code = live.Run([&] {
    OpenPage(live);
    live.P().boxes.SetAddress(live.Box(1), Gb(server.Url("/slow?size=2726298&ms=60000")));
    ASSERT_TRUE(WaitForStatusStart(live, "正在下载 slow.txt（"));
    const pid_t network = NetworkProcess();
    ASSERT_GT(network, 0) << "no network process of this program";
    WhenShown("QuestionBox", [](Gtk::Window& box) { ClickCentre(*In(box, "QuestionOK")); });
    ASSERT_EQ(kill(network, SIGKILL), 0);
    Pump(50);
    dynamic_cast<Gtk::Window*>(live.Widget(mw8::超文本浏览框1)->get_toplevel())->close();
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Files(), std::vector<std::string>{}) << "no partial file, no private folder";
}

}  // namespace
}  // namespace kivo::test
