// The history as the tabs make it: the readings of titles, which loads are visits, the titles
// that follow them, and the notice of a store begun anew.
#include <gtest/gtest.h>

#include "history/Pinyin.h"
#include "history/Visits.h"
#include "tests/support/ProgramFixture.h"
#include "ui/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw = ui::MainWindow;

TEST(PinyinTest, ATitleReadsWholeAndByInitialsRunByRun) {
  const struct {
    std::string title, readings;
  } cases[] = {
      {"百度一下", "baiduyixia bdyx"},
      {"百度一下，你就知道", "baiduyixia nijiuzhidao bdyx njzd"},
      {"新闻", "xinwen xw"},
      {"Python 教程 - 菜鸟教程", "jiaocheng cainiaojiaocheng jc cnjc"},
      {"绿色女装", "lvsenvzhuang lsnz"},  // ü is typed as v
      {"银行", "yinxing yx"},             // the first reading of each character
      {"中", "zhong"},                    // one character: its initial adds nothing
      {"\xD6\xD0"
       "abc\xB9\xFA",
       "zhong guo"},         // 中abc国: letters part the runs
      {"㐀𠀀", "qiuhe qh"},  // four-byte characters, in and beyond the BMP
      {"", ""},
      {"News & Weather", ""},
      {"\xB0", ""},              // half a character
      {"\xA1\xA3\xA3\xA1", ""},  // full-width punctuation has no reading
  };
  for (const auto& c : cases) EXPECT_EQ(ReadingsOf(c.title), c.readings) << c.title;
}

TEST(PinyinTest, ALongTitleGivesTheReadingsOfItsFirstCharacters) {
  std::string title;
  for (int i = 0; i < kReadingsOf + 50; ++i) title += "中";
  std::string whole, initials;
  for (int i = 0; i < kReadingsOf; ++i) {
    whole += "zhong";
    initials += "z";
  }
  EXPECT_EQ(ReadingsOf(title), whole + " " + initials);
  EXPECT_EQ(ReadingOf("中文"), "zhong");
  EXPECT_EQ(ReadingOf("a"), "");
}

class VisitsTest : public ProgramTest {
 protected:
  void SetUp() override { Start(); }
  ComponentRef Box(int k) { return program.globals.BrowserList.Element(k); }
  void Loads(ComponentRef box, const std::string& address, const std::string& title,
             const std::string& failure = "") {
    fake.LoadStarts(box, address);
    fake.Control(box).title = title;
    fake.LoadEnds(box, failure);
  }
  std::vector<std::string> Addresses() {
    std::vector<std::string> found;
    for (const HistoryEntry& e : fake.historyStore.Recent({}, 100)) found.push_back(e.address);
    return found;
  }
  HistoryEntry Only() {
    EXPECT_EQ(fake.historyStore.entries.size(), 1u);
    return fake.historyStore.entries.empty() ? HistoryEntry{} : fake.historyStore.entries[0];
  }
};

TEST_F(VisitsTest, AFinishedLoadIsAVisitAndTheProgramsOwnPagesAndFailuresAreNot) {
  const struct {
    std::string address, failure;
    bool kept;
  } cases[] = {
      {"http://a.example/", "", true},
      {"file:///home/me/page.html", "", true},
      {"about:Tabs", "", false},
      {"ABOUT:blank", "", false},
      {"data:text/html,<title>x</title>", "", false},
      {"blob:http://a.example/1", "", false},
      {"http://down.example/", "无法显示此网页", false},
      {"https://bad.example/", "此网站的安全证书有问题", false},
      {"http://a.example/" + std::string(9000, 'x'), "", false},
  };
  for (const auto& c : cases) {
    fake.historyStore.ForgetAll();
    Loads(Box(1), c.address, "T", c.failure);
    EXPECT_EQ(fake.historyStore.entries.size(), c.kept ? 1u : 0u) << c.address;
  }
  // A load that only started (then became a download, or was stopped) is none; nor its
  // progress.
  fake.historyStore.ForgetAll();
  fake.LoadStarts(Box(1), "http://a.example/file.zip");
  fake.LoadProgresses(Box(1), 50);
  EXPECT_TRUE(fake.historyStore.entries.empty());
}

TEST_F(VisitsTest, EveryTabsLoadsCountAndTheFinalAddressIsKept) {
  fake.ChooseTab(1);  // the trailing tab: a second tab, in front
  ASSERT_TRUE(Box(2).Valid());
  Loads(Box(2), "http://b.example/", "乙");
  fake.LoadStarts(Box(1), "http://a.example/old");        // behind it
  fake.Control(Box(1)).address = "http://a.example/new";  // redirected
  fake.Control(Box(1)).title = "甲";
  fake.LoadEnds(Box(1));
  fake.historyStore.nowSeconds += 60;
  Loads(Box(1), "http://a.example/new", "甲");
  EXPECT_EQ(Addresses(), (std::vector<std::string>{"http://a.example/new", "http://b.example/"}));
  EXPECT_EQ(fake.historyStore.Find({"a.example"}, 8).at(0).visits, 2);
}

TEST_F(VisitsTest, TheRecordedPageTakesItsLaterTitlesWithTheirReadings) {
  Loads(Box(1), "http://news.example/", "");
  fake.PageLoaded(Box(1), "http://news.example/", "新闻");
  EXPECT_EQ(Only().title, "新闻");
  EXPECT_EQ(fake.historyStore.readings[0], "xinwen xw");
  // Found by its pinyin, whole and by initials.
  EXPECT_EQ(fake.historyStore.Find({"xinwen"}, 8).size(), 1u);
  EXPECT_EQ(fake.historyStore.Find({"XW"}, 8).size(), 1u);
  // A later title of the page, as a script changes it.
  fake.PageLoaded(Box(1), "http://news.example/", "百度一下，你就知道");
  EXPECT_EQ(Only().title, "百度一下，你就知道");
  for (const char* word : {"baidu", "bd"})
    EXPECT_EQ(fake.historyStore.Find({word}, 8).size(), 1u) << word;
}

TEST_F(VisitsTest, ATitleOfAnotherPageOrOfAFailureLeavesTheEntryAlone) {
  Loads(Box(1), "http://a.example/", "甲");
  // The page is asked for again and fails: the page about it carries its address.
  fake.LoadStarts(Box(1), "http://a.example/");
  fake.LoadEnds(Box(1), "无法显示此网页");
  fake.PageLoaded(Box(1), "http://a.example/", "无法显示此网页");
  EXPECT_EQ(Only().title, "甲");
  // A title that comes while a new load runs goes with that load's visit.
  fake.LoadStarts(Box(1), "http://a.example/");
  fake.PageLoaded(Box(1), "http://a.example/", "乙");
  EXPECT_EQ(Only().title, "甲");
  fake.LoadEnds(Box(1));
  EXPECT_EQ(Only().title, "乙");
  EXPECT_EQ(Only().visits, 2);
}

TEST_F(VisitsTest, AStoreBegunAnewIsSaidOnceInTheStatusBar) {
  Loads(Box(1), "http://a.example/", "甲");  // the page in front has come
  fake.historyStore.FoundBroken();
  EXPECT_EQ(Main(mw::状态条1).text, kHistoryStartedAnew);
  Loads(Box(1), "http://b.example/", "乙");  // the page speaks again
  EXPECT_NE(Main(mw::状态条1).text, kHistoryStartedAnew);
  fake.historyStore.ForgetAll();  // another change: no second notice
  EXPECT_NE(Main(mw::状态条1).text, kHistoryStartedAnew);
}

TEST_F(VisitsTest, AStoreFoundBrokenWhileThePageLoadsIsSaidOnceTheLoadEnds) {
  fake.LoadStarts(Box(1), "http://a.example/");
  fake.historyStore.FoundBroken();
  EXPECT_NE(Main(mw::状态条1).text, kHistoryStartedAnew);  // the load's end would cover it
  fake.PageLoaded(Box(1), "http://a.example/", "甲");
  fake.LoadEnds(Box(1));
  EXPECT_EQ(Main(mw::状态条1).text, kHistoryStartedAnew);
  Loads(Box(1), "http://b.example/", "乙");
  EXPECT_NE(Main(mw::状态条1).text, kHistoryStartedAnew);  // once
}

// On a busy machine the store may be found broken before the page in front has begun its first
// load, whose status would cover the notice at once.
TEST_F(VisitsTest, AStoreFoundBrokenBeforeTheFirstLoadIsSaidOnceThatLoadEnds) {
  fake.historyStore.FoundBroken();
  EXPECT_NE(Main(mw::状态条1).text, kHistoryStartedAnew);
  fake.LoadStarts(Box(1), "http://a.example/");
  EXPECT_NE(Main(mw::状态条1).text, kHistoryStartedAnew);
  fake.Control(Box(1)).title = "甲";
  fake.LoadEnds(Box(1));
  EXPECT_EQ(Main(mw::状态条1).text, kHistoryStartedAnew);
}

TEST_F(VisitsTest, ClearingBrowsingDataForgetsTheHistory) {
  Loads(Box(1), "http://a.example/", "甲");
  Click(mw::菜单清除浏览数据);
  EXPECT_TRUE(fake.historyStore.entries.empty());
  EXPECT_TRUE(Addresses().empty());
}

}  // namespace
}  // namespace kivo::test
