// Sleeping tabs: which background tabs sleep under memory pressure, and waking one.
#include "memory/TabSleep.h"
#include "tabs/TabSet.h"
#include "tests/support/ProgramFixture.h"
#include "ui/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw = ui::MainWindow;

// Checks sleeping tabs on a fake clock in milliseconds that moves only when a test advances it.
// OpenTabs gives the tabs staggered last-shown times, Pressure raises the memory event, and Slept
// reads from the fake's log which boxes were put to sleep, in order. That log keeps growing, so a
// test that wants only the latest check clears it first.
constexpr long long kMinute = 60 * 1000;

class TabSleepTest : public ProgramTest {
 protected:
  void SetUp() override { Start(); }
  ComponentRef Box(int k) { return program.globals.BrowserList.Element(k); }
  // Opens pages in tabs 1..n, each shown when opened, one minute apart.
  void OpenTabs(int n) {
    fake.PageLoaded(Box(1), "http://p0.example/", "页0");
    for (int i = 1; i <= n; ++i) {
      // The clock moves before the next tab opens, so tab k is left at minute k + 1 and no two
      // background tabs share a time.
      fake.nowMs += kMinute;
      OpenAddressInNewTab(program, "http://p" + std::to_string(i) + ".example/");
      fake.PageLoaded(Box(i + 1), "http://p" + std::to_string(i) + ".example/",
                      "页" + std::to_string(i));
    }
  }
  void Pressure() { fake.Fire(Ref(""), Event::MemoryPressure); }
  std::vector<std::string> Slept() {
    std::vector<std::string> slept;
    // The six characters of the prefix are cut off, leaving the box's name as BoxName gives it.
    for (const std::string& line : fake.log)
      if (line.rfind("Sleep ", 0) == 0) slept.push_back(line.substr(6));
    return slept;
  }
  std::string BoxName(int k) { return fake.NameOf(Box(k)); }
};

TEST_F(TabSleepTest, PressureSleepsTheOldBackgroundTabsExceptThoseThatMustStayAwake) {
  OpenTabs(5);  // tab 5 is current; tab k was last seen when tab k + 1 opened
  fake.Control(Box(3)).playingAudio = true;   // tab 2
  fake.Control(Box(4)).guardsLeaving = true;  // tab 3
  fake.nowMs += 2 * kMinute;
  // Now tabs 0..4 were last seen 6, 5, 4, 3, 2 minutes ago.
  Pressure();
  // The clock stands at minute 7. Tab 1, left at minute 2, is exactly five minutes old and already
  // sleeps.
  EXPECT_EQ(Slept(), (std::vector<std::string>{BoxName(1), BoxName(2)}))
      << "tab 0 and 1, oldest first; 2 plays, 3 guards, 4 was shown within five minutes";
  fake.nowMs += 3 * kMinute;  // tab 4 is now old too
  fake.log.clear();
  Pressure();
  // Boxes 1 and 2 are still asleep and are not put to sleep a second time.
  EXPECT_EQ(Slept(), (std::vector<std::string>{BoxName(5)}));
  EXPECT_FALSE(fake.Control(Box(6)).asleep) << "the current tab";
  fake.Control(Box(3)).playingAudio = false;
  fake.log.clear();
  Pressure();
  EXPECT_EQ(Slept(), (std::vector<std::string>{BoxName(3)})) << "the sound has stopped";
}

TEST_F(TabSleepTest, TabZeroWhileCurrentAndATabWithoutAPageStayAwake) {
  OpenTabs(2);
  fake.ChooseTab(0);
  fake.nowMs += 10 * kMinute;
  // Emptied after the switch to tab 0, so tab 2 is old and in the background and only its missing
  // page keeps it awake.
  fake.Control(Box(3)).address = "";  // a box that never loaded
  Pressure();
  EXPECT_EQ(Slept(), (std::vector<std::string>{BoxName(2)}));
}

TEST_F(TabSleepTest, ALongRowOfTabsSleepsAFewAtEachCheck) {
  OpenTabs(14);
  fake.nowMs += 30 * kMinute;
  Pressure();
  // 14 background tabs qualify, but one check puts at most ten to sleep.
  EXPECT_EQ(Slept().size(), 10u);
  EXPECT_EQ(Slept().front(), BoxName(1)) << "the least recently shown first";
  Pressure();
  // The log was not cleared, so this is the first ten plus the remaining four.
  EXPECT_EQ(Slept().size(), 14u) << "every background tab, the current one stays awake";
  EXPECT_FALSE(fake.Control(Box(15)).asleep);
}

TEST_F(TabSleepTest, ShowingASleepingTabWakesItWithItsCaptionAndAddressAndSaysSo) {
  OpenTabs(2);
  fake.nowMs += 10 * kMinute;
  Pressure();
  ASSERT_TRUE(fake.Control(Box(2)).asleep);
  fake.ChooseTab(1);
  EXPECT_FALSE(fake.Control(Box(2)).asleep);
  EXPECT_EQ(Main("").text, "页1 - KIVO浏览器M1");
  EXPECT_EQ(Main(mw::编辑框1).text, "http://p1.example/");
  EXPECT_EQ(Main(mw::状态条1).text, "此选项卡已休眠以节省内存，正在重新载入…");
  // Progress must not replace the notice; it stays until the load ends.
  fake.LoadProgresses(Box(2), 40);
  EXPECT_EQ(Main(mw::状态条1).text, "此选项卡已休眠以节省内存，正在重新载入…");
  fake.LoadEnds(Box(2), "");
  EXPECT_EQ(Main(mw::状态条1).text, "完成");
  fake.LoadStarts(Box(2), "http://p1.example/next");
  EXPECT_EQ(Main(mw::状态条1).text, "正在打开网页 http://p1.example/next…") << "awake again";

  // Drops the sleeps of the first check. Tab 2 was current until tab 1 was chosen, so it is recent
  // as well.
  fake.log.clear();
  Pressure();
  EXPECT_EQ(Slept(), (std::vector<std::string>{})) << "tab 1 was just shown, tab 0 too recently";
}

TEST_F(TabSleepTest, AClosedTabIsForgotten) {
  OpenTabs(2);
  fake.nowMs += 10 * kMinute;
  // The close button acts on the current tab, so tab 1 has to be chosen first.
  fake.ChooseTab(1);
  fake.Fire(Ref(mw::图形按钮6), Event::Clicked);  // closes tab 1
  ASSERT_EQ(program.globals.BrowserList.Length(), 2);
  EXPECT_EQ(program.tabMemory.lastShownMs.count(TabMemory::Of(fake.MainRef(mw::超文本浏览框1))),
            1u);
  // Two entries for two remaining boxes: the closed box left none behind, and the check above
  // shows that the first box kept its own.
  EXPECT_EQ(program.tabMemory.lastShownMs.size(), 2u);
}

}  // namespace
}  // namespace kivo::test
