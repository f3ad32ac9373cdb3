// The inspector, the source tab and saving a page, from the keys, the page's menu and 菜单.C,
// on the double.
#include "app/Keys.h"
#include "pagetools/WebTools.h"
#include "tabs/TabMoves.h"
#include "tabs/TabSet.h"
#include "tests/support/ProgramFixture.h"
#include "ui/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw = ui::MainWindow;

constexpr int kCtrl = 1, kShift = 2;
constexpr int kF12 = 0x7B;

class WebToolsTest : public ProgramTest {
 protected:
  void SetUp() override {
    Start({"http://a.example/"});
    fake.PageLoaded(Box(1), "http://a.example/", "甲页");
  }
  int Tabs() { return static_cast<int>(Main(mw::高级选择夹1).tabs.size()); }
  int Current() { return Main(mw::高级选择夹1).current; }
  ComponentRef Box(int k) { return program.globals.BrowserList.Element(k); }
  bool Press(int key, int modifiers) {
    EventArgs e;
    e.keyCode = key;
    e.modifiers = modifiers;
    fake.Fire(Ref(""), Event::KeyPressed, e);
    return fake.consumed;
  }
};

TEST_F(WebToolsTest, F12AndCtrlShiftIShowTheInspectorOfThePageInFrontOnly) {
  OpenAddressInNewTab(program, "http://b.example/");
  for (const auto& [key, modifiers] : {std::pair{kF12, 0}, std::pair{int('I'), kCtrl | kShift}}) {
    EXPECT_TRUE(Press(key, modifiers)) << key;
    EXPECT_TRUE(fake.webTools.InspectorShown(Box(2))) << key;
    EXPECT_FALSE(fake.webTools.InspectorShown(Box(1))) << key;
  }
  EXPECT_FALSE(Press('I', kCtrl)) << "Ctrl+I alone is the page's";
}

TEST_F(WebToolsTest, CtrlUAndThePagesMenuOpenTheSourceBeforeTheTrailingTabAndOnlyForAWebPage) {
  OpenAddressInNewTab(program, "http://b.example/");  // tab 1; the trailing tab is 2
  fake.PageLoaded(Box(2), "http://b.example/", "");   // a page without a title
  ChooseTabNumber(program, 1);
  ASSERT_TRUE(Press('U', kCtrl));
  ASSERT_EQ(Tabs(), 4);
  EXPECT_EQ(Current(), 2);
  EXPECT_EQ(fake.boxes.Address(Box(3)), "view-source:http://a.example/");
  EXPECT_EQ(fake.sources["view-source:http://a.example/"], "源代码：甲页");
  // From the page's menu, for the box it was shown on: the caption is the address there.
  fake.Fire(Box(2), Event::SourceAsked);
  ASSERT_EQ(Tabs(), 5);
  EXPECT_EQ(fake.boxes.Address(Box(4)), "view-source:http://b.example/");
  EXPECT_EQ(fake.sources["view-source:http://b.example/"], "源代码：http://b.example/");
  // An empty tab and a failed load have no source: nothing opens.
  OpenNewTab(program);
  const int tabs = Tabs();
  EXPECT_TRUE(Press('U', kCtrl));
  EXPECT_EQ(Tabs(), tabs);
  fake.LoadStarts(Box(1), "http://c.example/");
  fake.LoadEnds(Box(1), "无法访问此网站");
  fake.Fire(Box(1), Event::SourceAsked);
  EXPECT_EQ(Tabs(), tabs);
}

TEST_F(WebToolsTest, CtrlSAndTheMenuSaveThePageAndOnlyAFailedWriteSaysWhy) {
  const struct {
    SaveOutcome outcome;
    std::vector<std::string> messages;
  } cases[] = {
      {{true, ""}, {}},
      {{false, ""}, {}},  // cancelled
      {{false, "磁盘空间不足"}, {"保存失败：磁盘空间不足"}},
  };
  for (const auto& c : cases) {
    for (bool fromMenu : {false, true}) {
      fake.saveOutcome = c.outcome;
      fake.messages.clear();
      fake.log.clear();
      if (fromMenu)
        Click(mw::菜单网页另存为);
      else
        EXPECT_TRUE(Press('S', kCtrl));
      EXPECT_EQ(fake.log, std::vector<std::string>{"SavePage " + fake.NameOf(Box(1))});
      EXPECT_EQ(fake.messages, c.messages) << c.outcome.failure << fromMenu;
    }
  }
  // An empty tab has nothing to save: no dialog.
  OpenNewTab(program);
  fake.log.clear();
  EXPECT_TRUE(Press('S', kCtrl));
  EXPECT_TRUE(fake.log.empty());
}

}  // namespace
}  // namespace kivo::test
