// Sleeping tabs end to end: the memory-pressure switch puts the right background tabs to
// sleep (their web processes end), and a tab shown again has its page and history back.
#include <cstdlib>

#include "tabs/TabSet.h"
#include "tests/e2e/LiveProgram.h"
#include "ui8/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw8 = ui8::MainWindow;

// Web processes that descend from this process (through the sandbox's launcher, if any).
int OurWebProcesses() {
  int count = 0;
  DIR* proc = opendir("/proc");
  auto parentOf = [](int pid, std::string* name) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) return -1;
    if (name) *name = stat.substr(open + 1, close - open - 1);
    return std::atoi(stat.c_str() + close + 4);
  };
  while (dirent* e = readdir(proc)) {
    const int pid = std::atoi(e->d_name);
    std::string name;
    int parent = pid > 0 ? parentOf(pid, &name) : -1;
    if (name != "WebKitWebProces") continue;
    for (int up = 0; up < 4 && parent > 1; ++up, parent = parentOf(parent, nullptr)) {
      if (parent == getpid()) {
        ++count;
        break;
      }
    }
  }
  closedir(proc);
  return count;
}

TEST(SleepE2e, PressureSleepsTheRightTabsAndAWokenTabHasItsPageAndHistory) {
  RemoveIniFiles();
  PageServer server(KIVO_SOURCE_DIR "/tests/e2e/sleep_pages.py");
  const std::string pressure = RunDirectory() + "/memory-pressure";
  std::filesystem::remove(pressure);
  setenv("KIVO_MEMORY_PRESSURE_FILE", pressure.c_str(), 1);
  setenv("KIVO_TAB_AWAKE_MS", "0", 1);  // no wait after a tab was shown
  setenv("ALSA_CONFIG_PATH", KIVO_SOURCE_DIR "/tests/e2e/alsa-null.conf", 1);
  LiveProgram live({server.Url("/h1.html")});
  live.Run([&] {
    Platform& p = live.P();
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "历史一"));
    p.boxes.SetAddress(live.Box(1), server.Url("/h2.html"));
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "历史二"));
    const std::vector<std::pair<std::string, std::string>> pages = {{"/p1.html", "页面一"},
                                                                    {"/sound.html", "有声"},
                                                                    {"/guard.html", "挽留"},
                                                                    {"/p4.html", "页面四"}};
    for (const auto& [path, title] : pages) {
      OpenAddressInNewTab(live.Prog(), server.Url(path));
      ASSERT_TRUE(live.WaitForTitle(live.Box(live.Prog().globals.BrowserList.Length()), title));
      if (title != "有声") continue;
      // Into the page in front, once it is drawn. A click that comes before the page takes the
      // pointer is lost (seen on a fast machine running many tests), so it is given again while
      // no tone plays.
      ASSERT_TRUE(WaitForPageDrawn(live.FrontPage()));
      bool playing = false;
      for (int tries = 0; tries < 4 && !playing; ++tries) {
        Click(*live.Widget(mw8::高级选择夹1), 300, 150);
        playing = WaitFor([&] { return p.sleep.PlayingAudio(live.Box(3)); }, 4000);
      }
      ASSERT_TRUE(playing) << "the tone plays";
    }
    ASSERT_TRUE(WaitFor([&] { return p.sleep.GuardsLeaving(live.Box(4)); }));
    const int awake = OurWebProcesses();
    ASSERT_GE(awake, 5);

    std::ofstream(pressure).put('1');
    ASSERT_TRUE(
        WaitFor([&] { return p.sleep.Asleep(live.Box(1)) && p.sleep.Asleep(live.Box(2)); }, 15000));
    std::filesystem::remove(pressure);
    EXPECT_TRUE(WaitFor([&] { return OurWebProcesses() == awake - 2; }, 10000))
        << OurWebProcesses() << " web processes, " << awake << " before";
    EXPECT_FALSE(p.sleep.Asleep(live.Box(3))) << "it plays sound";
    EXPECT_FALSE(p.sleep.Asleep(live.Box(4))) << "it asks before it is left";
    EXPECT_FALSE(p.sleep.Asleep(live.Box(5))) << "it is in front";
    EXPECT_EQ(U8(live.Look().TabCaption(live.Main(mw8::高级选择夹1), 0)).rfind("历史二", 0), 0u);
    EXPECT_EQ(U8(p.boxes.Title(live.Box(1))), "历史二");
    EXPECT_EQ(U8(p.boxes.Address(live.Box(1))), server.Url("/h2.html"));

    // Shown again: the page comes back where it was, and Back goes where it went before.
    Click(*live.Widget(mw8::高级选择夹1), 60, 12);
    ASSERT_TRUE(WaitFor([&] { return !p.sleep.Asleep(live.Box(1)); }));
    EXPECT_EQ(live.Caption(), "历史二 - KIVO浏览器M1");
    ASSERT_TRUE(
        WaitFor([&] { return p.boxes.Loading(live.Box(1)).phase == LoadPhase::Loaded; }, 15000));
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "历史二"));
    EXPECT_EQ(U8(p.boxes.Address(live.Box(1))), server.Url("/h2.html"));
    Screenshot("sleep-woken.png");
    p.boxes.Act(live.Box(1), BrowseAction::Back);
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "历史一"));
    EXPECT_EQ(U8(p.boxes.Address(live.Box(1))), server.Url("/h1.html"));
    // Web processes start and end in their own time.
    EXPECT_TRUE(WaitFor([&] { return OurWebProcesses() == awake - 1; }))
        << OurWebProcesses() << " web processes, " << awake << " before: one tab still sleeps";
  });
  unsetenv("KIVO_MEMORY_PRESSURE_FILE");
  unsetenv("KIVO_TAB_AWAKE_MS");
  unsetenv("ALSA_CONFIG_PATH");
}

}  // namespace
}  // namespace kivo::test
