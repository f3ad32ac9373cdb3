// "清除浏览数据": the question, clearing (the history too) only on 确定, and the message once it
// is done.
#include "settings/BrowsingData.h"
#include "tests/support/ProgramFixture.h"
#include "ui/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw = ui::MainWindow;

// SetUp starts the program, and each test sets the double's answers before Choose clicks the menu
// item. Clearing has two stages: the click asks the question and, if confirmed, leaves a clearing
// pending, which FinishClearing then ends. That gap lets a test see that the history goes at once
// while the message waits for the result.
class BrowsingDataTest : public ProgramTest {
 protected:
  void SetUp() override { Start(); }
  void Choose() { Click(mw::菜单清除浏览数据); }
};

constexpr const char* kQuestion = "确定要清除所有浏览数据（历史记录、Cookie、缓存和网站数据）吗？";

TEST_F(BrowsingDataTest, CancelClearsNothing) {
  fake.historyStore.RecordVisit("http://a.example/", "甲", "jia");
  fake.confirmAnswer = false;
  Choose();
  ASSERT_EQ(fake.questions, std::vector<std::string>{kQuestion});
  EXPECT_EQ(fake.ClearingsPending(), 0);
  // Finishing with nothing pending must change nothing; a clearing started in spite of the cancel
  // would show up here.
  fake.FinishClearing();
  EXPECT_EQ(fake.browsingDataCleared, 0);
  EXPECT_TRUE(fake.messages.empty());
  EXPECT_EQ(fake.historyStore.entries.size(), 1u);
}

TEST_F(BrowsingDataTest, OkClearsAndSaysSoOnlyOnceItIsDone) {
  fake.historyStore.RecordVisit("http://a.example/", "甲", "jia");
  const auto iniBefore = fake.iniStore;
  // The answer is left at the double's default, which confirms.
  Choose();
  ASSERT_EQ(fake.questions, std::vector<std::string>{kQuestion});
  EXPECT_EQ(fake.ClearingsPending(), 1);
  EXPECT_TRUE(fake.historyStore.entries.empty());
  EXPECT_TRUE(fake.messages.empty());  // not before WebKit has finished
  fake.FinishClearing();
  EXPECT_EQ(fake.browsingDataCleared, 1);
  EXPECT_EQ(fake.messages, std::vector<std::string>{"浏览数据已清除。"});
  EXPECT_EQ(fake.iniStore, iniBefore);  // the settings stay
}

TEST_F(BrowsingDataTest, AFailedClearingIsNotCalledDone) {
  fake.clearingWorks = false;
  Choose();
  fake.FinishClearing();
  EXPECT_EQ(fake.messages, std::vector<std::string>{"清除浏览数据失败，请稍后再试。"});
}

}  // namespace
}  // namespace kivo::test
