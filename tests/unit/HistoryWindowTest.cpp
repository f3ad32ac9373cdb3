// The history window: days by the local calendar, the rows, the search field, opening,
// forgetting and clearing, and following new visits while it is open.
#include <cstdlib>
#include <ctime>

#include "history/HistoryWindow.h"
#include "tests/support/ProgramFixture.h"
#include "ui/HistoryWindow.h"
#include "ui/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw = ui::MainWindow;
namespace hw = ui::HistoryWindow;

// The local calendar is UTC here.
class UtcCalendar : public ::testing::Environment {
 public:
  // Runs once, before the first test of the program. tzset() makes the C library read the changed
  // TZ, so later local-time conversions give UTC and the fixed times below name the same day on
  // every machine.
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};
// The initializer does the work: it registers the environment before main starts, and the test
// framework then owns and deletes the object. The pointer itself is not used again.
const auto* const kUtc = ::testing::AddGlobalTestEnvironment(new UtcCalendar);

constexpr long long kNoon = 1797681600;  // 2026-12-19 12:00 UTC
constexpr long long kDay = 86400;

// The name of the day goes by calendar dates, not by elapsed hours. In the New Year case only 5400
// seconds separate visit and now, yet midnight lies between them, so the answer is yesterday even
// across the change of year.
TEST(HistoryDaysTest, TodayYesterdayAndThenTheDate) {
  const struct {
    long long visit, now;
    std::string day;
  } cases[] = {
      {kNoon - 12 * 3600, kNoon, "今天"},      // midnight this morning
      {kNoon - 12 * 3600 - 1, kNoon, "昨天"},  // a second before it
      {kNoon - 2 * kDay, kNoon, "2026年12月17日"},
      {1798758000, 1798763400, "昨天"},  // 23:00 on New Year's Eve, 00:30 after
      {1798758000 - kDay, 1798763400, "2026年12月30日"},
      {kNoon + 3600, kNoon, "今天"},  // a clock set back: still today
  };
  for (const auto& c : cases) EXPECT_EQ(DayOf(c.visit, c.now), c.day) << c.visit;
}

// Entries come newest first and a heading is put in wherever the day changes, so the first two
// pages share one. A heading row has a single cell and the flag true. Seconds are dropped (kNoon +
// 65 is 12:01:05, shown as 12:01), and an empty title is replaced by the address.
TEST(HistoryTableTest, EachDayHasAHeadingOverItsPages) {
  const std::vector<HistoryEntry> pages = {
      {1, "http://a/", "甲", kNoon + 65, 1},
      {2, "http://b/", "", kNoon - 3600, 2},
      {3, "http://c/", "丙", kNoon - kDay, 1},
      {4, "http://d/", "丁", kNoon - 3 * kDay + 5 * 60, 1},
  };
  EXPECT_EQ(HistoryTable(pages, kNoon + 100),
            (std::vector<TableRow>{{{"今天"}, true},
                                   {{"甲", "http://a/", "12:01"}, false},
                                   {{"http://b/", "http://b/", "11:00"}, false},
                                   {{"昨天"}, true},
                                   {{"丙", "http://c/", "12:00"}, false},
                                   {{"2026年12月16日"}, true},
                                   {{"丁", "http://d/", "12:05"}, false}}));
}

class HistoryWindowTest : public ProgramTest {
 protected:
  void SetUp() override {
    Start({"http://127.0.0.1/start"});
    // The real clock, since the window is not handed a time by these tests and its headings depend
    // on the current day.
    now = std::time(nullptr);
    Visit("http://127.0.0.1/old", "旧的一页", now - 3 * kDay);
    Visit("http://127.0.0.1/news", "新闻", now - 60);
    Visit("http://127.0.0.1/mail", "邮件", now);
  }
  // The store stamps a visit with its own nowSeconds, so that must be set before RecordVisit. It
  // keeps the last value set.
  void Visit(const std::string& address, const std::string& title, long long at) {
    fake.historyStore.nowSeconds = at;
    fake.historyStore.RecordVisit(address, title, "");
  }
  // An empty control name gives the window itself. The reference is valid only while the window is
  // open, which is how the tests check whether it has closed.
  ComponentRef In(const char* control) { return fake.windows.Find(hw::kName, control); }
  FakeControl& Table() { return fake.Control(In(hw::表格1)); }
  // Headings and pages come out in one list, as a heading has its day in cell 0 and a page its
  // title.
  std::vector<std::string> FirstCells() {
    std::vector<std::string> cells;
    for (const TableRow& r : Table().tableRows) cells.push_back(r.cells.at(0));
    return cells;
  }
  void PressCtrlH() {
    EventArgs e;
    e.keyCode = 'H';
    e.modifiers = 1;
    fake.Fire(Ref(""), Event::KeyPressed, e);
  }
  // Opens the window with Ctrl+H and runs script while it is open.
  void WithWindow(const std::function<void()>& script) {
    // Without this flag a window that never opened would pass unnoticed, because none of the
    // script's expectations would have run. The ASSERT in the hook leaves only the hook, and then
    // the flag stays false as well.
    bool ran = false;
    fake.onModal = [&](const std::string& window) {
      ASSERT_EQ(window, hw::kName);
      ran = true;
      script();
    };
    // The hook runs inside this call, so by the next line the script has finished.
    PressCtrlH();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(fake.consumed);
  }
  long long now = 0;
};

TEST_F(HistoryWindowTest, OpensNewestFirstByDayAndFindsByWordsAsTheyAreTyped) {
  WithWindow([&] {
    EXPECT_EQ(fake.windows.GetText(In("")), "历史记录 - KIVO浏览器M1");
    const std::string olderDay = DayOf(now - 3 * kDay, now);
    EXPECT_EQ(FirstCells(),
              (std::vector<std::string>{"今天", "邮件", "新闻", olderDay, "旧的一页"}));
    EXPECT_EQ(fake.windows.GetText(In(hw::透明标签2)), "共 3 条");
    EXPECT_EQ(fake.focused, In(hw::编辑框1));

    // Both words must be found, in any letter case: 127 is in all three addresses, but OLD only in
    // /old. The heading of a day without matches goes too.
    fake.windows.SetText(In(hw::编辑框1), "127 OLD");
    fake.Fire(In(hw::编辑框1), Event::TextChanged);
    EXPECT_EQ(FirstCells(), (std::vector<std::string>{olderDay, "旧的一页"}));
    fake.windows.SetText(In(hw::编辑框1), "nowhere");
    fake.Fire(In(hw::编辑框1), Event::TextChanged);
    EXPECT_TRUE(Table().tableRows.empty());
    EXPECT_EQ(fake.windows.GetText(In(hw::透明标签2)), "没有找到相符的历史记录。");
  });
}

TEST_F(HistoryWindowTest, TheMenuItemOpensItAndEnterOrADoubleClickOpensTheRowInTheTabInFront) {
  bool opened = false;
  fake.onModal = [&](const std::string&) {
    opened = true;
    // The rows are 0 the heading, 1 邮件, 2 新闻, so index 2 is the page /news. Opening it closes the
    // window while the hook is still running.
    EventArgs row;
    row.index = 0;  // the heading: nothing
    fake.Fire(In(hw::表格1), Event::RowOpened, row);
    EXPECT_TRUE(In("").Valid());
    row.index = 2;
    fake.Fire(In(hw::表格1), Event::RowOpened, row);
    EXPECT_FALSE(In("").Valid());
  };
  Click(mw::菜单历史记录);
  EXPECT_TRUE(opened);
  EXPECT_EQ(Main(mw::超文本浏览框1).addressAsked, "http://127.0.0.1/news");
  EXPECT_EQ(Main(mw::编辑框1).text, "http://127.0.0.1/news");
  EXPECT_EQ(fake.focused, Ref(mw::超文本浏览框1));
}

TEST_F(HistoryWindowTest, DeleteForgetsTheChosenRowsAndClearingAsksFirst) {
  WithWindow([&] {
    // Indexes count headings: 0 今天, 1 邮件, 2 新闻, 3 the older day, 4 旧的一页. Deleting 1 and 4 leaves
    // only 新闻, and the older day's heading disappears with its last page.
    Table().chosenRows = {1, 4};
    EventArgs del;
    del.keyCode = 46;
    del.modifiers = 2;  // Shift+Delete is not it
    fake.Fire(In(hw::表格1), Event::KeyReleased, del);
    EXPECT_EQ(fake.historyStore.entries.size(), 3u);
    del.modifiers = 0;
    fake.Fire(In(hw::表格1), Event::KeyReleased, del);
    // ASSERT, because the next line reads entries[0].
    ASSERT_EQ(fake.historyStore.entries.size(), 1u);
    EXPECT_EQ(fake.historyStore.entries[0].title, "新闻");
    EXPECT_EQ(FirstCells(), (std::vector<std::string>{"今天", "新闻"}));

    // Refusing must leave the store as it was. The same click with a yes then empties both store
    // and table, and the label differs from the one for a search without matches.
    fake.confirmAnswer = false;
    fake.Fire(In(hw::按钮1), Event::Clicked);
    EXPECT_EQ(fake.questions, std::vector<std::string>{"确定要清除全部历史记录吗？"});
    EXPECT_EQ(fake.historyStore.entries.size(), 1u);
    fake.confirmAnswer = true;
    fake.Fire(In(hw::按钮1), Event::Clicked);
    EXPECT_TRUE(fake.historyStore.entries.empty());
    EXPECT_TRUE(Table().tableRows.empty());
    EXPECT_EQ(fake.windows.GetText(In(hw::透明标签2)), "没有历史记录。");
  });
}

TEST_F(HistoryWindowTest, FollowsNewVisitsWhileOpen) {
  WithWindow([&] {
    // No event is fired here: recording the visit is enough to refresh the open window. At now + 1
    // it is the newest, so it lands right under the heading, at index 1.
    Visit("http://127.0.0.1/fresh", "刚刚打开", now + 1);
    EXPECT_EQ(FirstCells().at(1), "刚刚打开");
    EXPECT_EQ(fake.windows.GetText(In(hw::透明标签2)), "共 4 条");
    fake.Fire(In(hw::按钮2), Event::Clicked);
    EXPECT_FALSE(In("").Valid());
  });
  Visit("http://127.0.0.1/later", "之后", now + 2);  // closed: nothing to follow
}

}  // namespace
}  // namespace kivo::test
