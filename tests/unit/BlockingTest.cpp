// The blocking switches on the double: what Blocking.ini holds reaches the filters at start,
// each switch writes the file, tells the filters and says so; a failed write is said too.
#include "pagetools/Blocking.h"
#include "tests/support/ProgramFixture.h"

namespace kivo::test {
namespace {

namespace mw = ui::MainWindow;

// The tests change the switches from the user's side and check that the places which must agree do
// so: the ini entries, the filters' fields, the menu's tick and the status text. Start comes
// first, because the program has hooked siteChosen and preparing into the filters by the time it
// returns. A test then calls those hooks itself, as the site menu and the filters would.
class BlockingTest : public ProgramTest {
 protected:
  std::string Stored(const std::string& key) { return Ini("Blocking.ini", "拦截广告", key); }
  void Store(const std::string& key, const std::string& value) {
    fake.iniStore[{fake.runDirectory + "/Blocking.ini", "拦截广告", key}] = value;
  }
  std::string Status() { return fake.windows.GetText(Ref(mw::状态条1)); }
  FakeFilters& filters = fake.filterSwitches;
};

TEST_F(BlockingTest, TheFileReachesTheFiltersAndTheTickAtStart) {
  const struct {
    const char* on;
    const char* sites;
    bool blocking;
    std::vector<std::string> hosts;
  } cases[] = {
      {"", "", true, {}},  // no file: on
      {"0", "", false, {}},
      {"1", "a.example, b.example,,a.example", true, {"a.example", "b.example"}},
  };
  // The file is read at start, so each case needs a platform and program of its own, with the
  // entries in place before Start. The site list is split at commas, with blanks trimmed and empty
  // or repeated names dropped: "a.example, b.example,,a.example" gives two hosts.
  for (const auto& c : cases) {
    FakePlatform platform;
    platform.iniStore[{platform.runDirectory + "/Blocking.ini", "拦截广告", "开启"}] = c.on;
    platform.iniStore[{platform.runDirectory + "/Blocking.ini", "拦截广告", "停用网站"}] = c.sites;
    Program p(platform);
    BindAllWindows(p);
    platform.Start(mw::kName);
    EXPECT_EQ(platform.filterSwitches.blocking, c.blocking) << c.on;
    EXPECT_EQ(platform.filterSwitches.unfiltered, c.hosts) << c.sites;
    EXPECT_EQ(platform.windows.GetInt(platform.MainRef(mw::菜单拦截广告), Prop::Checked),
              c.blocking ? 1 : 0);
  }
}

TEST_F(BlockingTest, TheMenuSwitchWritesTellsAndSaysForTheNextLoad) {
  Start();
  // One site is exempted first, to show that the main switch leaves the list of sites alone.
  filters.siteChosen("a.example");
  Click(mw::菜单拦截广告);
  EXPECT_EQ(Stored("开启"), "0");
  EXPECT_FALSE(filters.blocking);
  EXPECT_EQ(filters.unfiltered, std::vector<std::string>{"a.example"});
  EXPECT_EQ(Main(mw::菜单拦截广告).checked, false);
  EXPECT_EQ(Status(), "已关闭广告和跟踪器拦截，网页下次载入时生效");
  Click(mw::菜单拦截广告);
  EXPECT_EQ(Stored("开启"), "1");
  EXPECT_TRUE(filters.blocking);
  EXPECT_EQ(Main(mw::菜单拦截广告).checked, true);
  EXPECT_EQ(Status(), "已开启广告和跟踪器拦截，网页下次载入时生效");
}

TEST_F(BlockingTest, TheSiteSwitchAddsAndTakesTheHostAndTheMenuOffersBothCaptions) {
  Start();
  EXPECT_EQ(filters.siteOffCaption, "在此网站上停用拦截");
  EXPECT_EQ(filters.siteOnCaption, "在此网站上启用拦截");
  ASSERT_TRUE(filters.siteChosen);
  filters.siteChosen("a.example");
  filters.siteChosen("b.example");
  EXPECT_EQ(Stored("停用网站"), "a.example,b.example");
  EXPECT_EQ(filters.unfiltered, (std::vector<std::string>{"a.example", "b.example"}));
  EXPECT_EQ(Status(), "已在此网站上停用拦截（b.example），网页下次载入时生效");
  // The same call works both ways: a host already in the list is taken out, and the others stay.
  filters.siteChosen("a.example");
  EXPECT_EQ(Stored("停用网站"), "b.example");
  EXPECT_EQ(Status(), "已在此网站上启用拦截（a.example），网页下次载入时生效");
  EXPECT_TRUE(filters.blocking);
}

TEST_F(BlockingTest, AFailedWriteIsSaidOnceAndBothSwitchesStillTurnBothWaysForTheRun) {
  Start();
  // From here the file keeps its old content, so a switch that read its state back from the file
  // would turn the same way twice.
  fake.failIniWrites = true;
  Click(mw::菜单拦截广告);
  EXPECT_FALSE(filters.blocking);
  EXPECT_EQ(Status(),
            "已关闭广告和跟踪器拦截，网页下次载入时生效（无法写入 Blocking.ini，重启后不再保留）");
  // The file still says on: the run's own switch turns it back.
  Click(mw::菜单拦截广告);
  EXPECT_TRUE(filters.blocking);
  EXPECT_EQ(Main(mw::菜单拦截广告).checked, true);
  // The second change fails to be written as well, but the status text no longer mentions it: the
  // warning comes once in a run.
  EXPECT_EQ(Status(), "已开启广告和跟踪器拦截，网页下次载入时生效");
  filters.siteChosen("a.example");
  filters.siteChosen("b.example");
  EXPECT_EQ(filters.unfiltered, (std::vector<std::string>{"a.example", "b.example"}));
  // The list of sites is also kept for the run: b.example was added to a.example, and taking
  // a.example out leaves b.example, though none of it reached the file.
  filters.siteChosen("a.example");
  EXPECT_EQ(filters.unfiltered, std::vector<std::string>{"b.example"});
  EXPECT_EQ(Status(), "已在此网站上启用拦截（a.example），网页下次载入时生效");
  EXPECT_TRUE(filters.blocking);
}

TEST_F(BlockingTest, ThePreparingNoticeIsSaidInTheStatusBar) {
  Start();
  // Calling an empty std::function throws, so the test stops here if the program has not set the
  // hook.
  ASSERT_TRUE(filters.preparing);
  filters.preparing();
  EXPECT_EQ(Status(), "正在准备广告拦截…");
}

}  // namespace
}  // namespace kivo::test
