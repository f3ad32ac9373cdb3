// The tab set: the four invariants, choosing, creating, closing and the close button.
#include "tabs/TabSet.h"
#include "tests/support/ProgramFixture.h"
#include "ui/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw = ui::MainWindow;

// Runs the tab set against a fake platform: each test raises what a user or page would (choosing a
// tab, a key, a click, a new-window request) and then reads back the program's list, the strip and
// the other controls. The list counts from 1 and the strip from 0, so tab i shows Box(i + 1), and
// the list's length is also the index of the trailing tab. ExpectInvariants ties the two together
// and is called once an action has settled.
class TabSetTest : public ProgramTest {
 protected:
  void SetUp() override { Start(); }
  FakeControl& Strip() { return Main(mw::高级选择夹1); }
  int Current() { return Strip().current; }
  ComponentRef Box(int k) { return program.globals.BrowserList.Element(k); }

  // Tab count = list length + 1; tab i shows element i + 1; the trailing tab is untouched.
  void ExpectInvariants() {
    const BrowserListType& list = program.globals.BrowserList;
    // A failed ASSERT leaves only this helper, and the calling test goes on; a long run has to ask
    // HasFailure itself.
    ASSERT_EQ(fake.strips.TabCount(Ref(mw::高级选择夹1)), list.Length() + 1);
    EXPECT_EQ(list.Element(1), Ref(mw::超文本浏览框1));
    const FakeTab& trailing = Strip().tabs.back();
    EXPECT_EQ(trailing.caption, " ");
    EXPECT_EQ(trailing.tooltip, "新选项卡(Ctrl+T)");
    EXPECT_EQ(trailing.image, 1);
    EXPECT_NE(Current(), list.Length());  // the trailing tab is never left current
    for (int k = 1; k <= list.Length(); ++k) {
      ASSERT_TRUE(fake.Alive(list.Element(k))) << k;
      // Element 1 is the template box, so this compares each box with the template's width.
      EXPECT_EQ(fake.Control(list.Element(k)).width, Main(mw::超文本浏览框1).width) << k;
    }
  }
  void DoubleClick() { fake.Fire(Ref(mw::高级选择夹1), Event::DoubleClicked); }
};

TEST_F(TabSetTest, ChoosingTheTrailingTabOpensANewPageTab) {
  // At the start there is one page tab, index 0, so index 1 is the trailing tab.
  fake.ChooseTab(1);
  ExpectInvariants();
  EXPECT_EQ(program.globals.BrowserList.Length(), 2);
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(Strip().tabs[1].caption, "新建选项卡         ");
  EXPECT_EQ(Strip().tabs[1].image, 0);
  EXPECT_EQ(fake.Control(Box(2)).address, "about:Tabs");
  EXPECT_EQ(fake.raised, Box(2));
  EXPECT_EQ(fake.focused, Ref(mw::编辑框1));
  EXPECT_EQ(Main(mw::编辑框1).text, "about:Tabs");
  // The whole address is selected: "about:Tabs" is 10 bytes long.
  EXPECT_EQ(Main(mw::编辑框1).selLength, 10);
  EXPECT_EQ(Main("").text, " - KIVO浏览器M1");
  // Each header is 143 wide and the button sits 130 into the current one: tab 1 gives 273.
  EXPECT_EQ(Main(mw::图形按钮6).left, 143 + 130);
}

TEST_F(TabSetTest, CtrlTOpensANewTabAsTheTrailingTabDoes) {
  fake.ChooseTab(0);
  // Modifier 1 is Ctrl and 3 is Ctrl+Shift. Two of the five rows open a tab, so the list grows
  // from 1 to 3 and tab 2 ends up current.
  for (auto [key, modifiers, opens] : {std::tuple{'T', 1, true},
                                       {'T', 0, false},
                                       {'T', 3, false},
                                       {'N', 1, false},
                                       {'T', 1, true}}) {
    const int before = program.globals.BrowserList.Length();
    EventArgs e;
    e.keyCode = key;
    e.modifiers = modifiers;
    fake.Fire(Ref(""), Event::KeyPressed, e);
    EXPECT_EQ(program.globals.BrowserList.Length(), before + (opens ? 1 : 0)) << key << modifiers;
  }
  EXPECT_EQ(Current(), 2);
  EXPECT_EQ(fake.Control(Box(3)).address, "about:Tabs");
  EXPECT_EQ(fake.focused, Ref(mw::编辑框1));
  EXPECT_EQ(Main(mw::图形按钮6).left, 2 * 143 + 130);
  ExpectInvariants();
}

TEST_F(TabSetTest, SwitchingShowsThatTabsPageAddressAndCaption) {
  fake.PageLoaded(Box(1), "http://a.example/", "甲");
  fake.ChooseTab(1);
  fake.PageLoaded(Box(2), "http://b.example/x", "乙");
  fake.ChooseTab(0);
  EXPECT_EQ(fake.raised, Box(1));
  EXPECT_EQ(fake.focused, Box(1));
  EXPECT_EQ(Main(mw::编辑框1).text, "http://a.example/");
  EXPECT_EQ(Main("").text, "甲 - KIVO浏览器M1");
  EXPECT_EQ(Main(mw::图形按钮6).left, 130);
  fake.ChooseTab(1);
  // The page the user sees gets the keys, not the first tab's page.
  EXPECT_EQ(fake.focused, Box(2));
  EXPECT_EQ(Main(mw::编辑框1).text, "http://b.example/x");
  ExpectInvariants();
}

TEST_F(TabSetTest, ClosingMakesTheLeftNeighbourCurrent) {
  // The length is read anew in each round because it is the trailing tab's index, which moves
  // right with every tab opened: 1, 2, 3.
  for (int i = 0; i < 3; ++i) fake.ChooseTab(program.globals.BrowserList.Length());
  ASSERT_EQ(program.globals.BrowserList.Length(), 4);
  // The references are kept before closing because later elements move down: once the third box is
  // gone, Box(3) is the former fourth.
  const ComponentRef second = Box(2), third = Box(3), fourth = Box(4);
  fake.ChooseTab(2);  // a middle tab
  Click(mw::图形按钮6);
  EXPECT_FALSE(fake.Alive(third));
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(Box(2), second);
  EXPECT_EQ(Box(3), fourth);
  EXPECT_EQ(fake.raised, second);
  ExpectInvariants();
  // Three boxes remain, so tab 2 is now the former fourth box; closing it leaves two.
  fake.ChooseTab(2);  // the last page tab
  DoubleClick();
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(program.globals.BrowserList.Length(), 2);
  EXPECT_EQ(Main(mw::图形按钮6).left, 143 + 130);
  ExpectInvariants();
}

TEST_F(TabSetTest, TheCloseButtonFollowsTheCurrentTabsHeaderWhenTheStripScrolls) {
  // Nine tabs join the first, so the list holds ten boxes and tab 9 is current.
  for (int i = 0; i < 9; ++i) fake.ChooseTab(program.globals.BrowserList.Length());
  ASSERT_EQ(Current(), 9);
  EXPECT_EQ(Main(mw::图形按钮6).left, 9 * 143 + 130) << "nothing scrolled yet";
  // The strip shows its last tabs: tab 9's header starts 5 x 143 pixels further left.
  fake.ScrollTabs(5 * 143);
  EXPECT_EQ(Main(mw::图形按钮6).left, 4 * 143 + 130);
  // Scrolling adds up: 715 - 16 = 699 pixels are now hidden on the left, which puts the button at
  // 1287 - 699 + 130 = 718.
  fake.ScrollTabs(-16);  // the strip moves again (its arrows, a resize)
  EXPECT_EQ(Main(mw::图形按钮6).left, 4 * 143 + 16 + 130);
  // The strip's own left edge counts too. For tab 7 that makes 1001 - 699 + 8 + 130 = 440.
  Main(mw::高级选择夹1).left = 8;
  fake.ChooseTab(7);
  EXPECT_EQ(Main(mw::图形按钮6).left, 7 * 143 - 5 * 143 + 16 + 8 + 130);
  Click(mw::图形按钮6);
  EXPECT_EQ(program.globals.BrowserList.Length(), 9);
  EXPECT_EQ(Current(), 6);
  ExpectInvariants();
}

TEST_F(TabSetTest, TabZeroAndTheTrailingTabAreNeverClosed) {
  // A second page tab is opened first, so that a wrong close of tab 0 would show in the length.
  fake.ChooseTab(1);
  fake.ChooseTab(0);
  // An unchanged log size shows that the refused closes did not reach the logged platform calls
  // either.
  const auto before = fake.log.size();
  Click(mw::图形按钮6);
  DoubleClick();
  EXPECT_EQ(program.globals.BrowserList.Length(), 2);
  EXPECT_EQ(fake.log.size(), before);
  // Set directly, because choosing this tab through the fake would open a page instead of leaving
  // it current.
  Strip().current = 2;  // even if the strip were left on the trailing tab
  DoubleClick();
  EXPECT_EQ(program.globals.BrowserList.Length(), 2);
}

TEST_F(TabSetTest, DoubleClickOnTheTrailingTabClosesTheTabItsFirstClickOpened) {
  // The first click has already made the new tab current, so the double click that follows closes
  // that tab and returns to tab 0.
  fake.ChooseTab(1);  // the first click
  DoubleClick();
  EXPECT_EQ(program.globals.BrowserList.Length(), 1);
  EXPECT_EQ(Current(), 0);
  ExpectInvariants();
}

TEST_F(TabSetTest, NewWindowOpensTheRequestedAddressBeforeTheTrailingTab) {
  fake.ChooseTab(1);
  fake.ChooseTab(0);
  // Status text differing from the request's address shows which of the two is used.
  Main(mw::超文本浏览框1).statusText = "http://stale.example/";
  EventArgs e;
  e.address = "http://asked.example/page";
  fake.Fire(Box(1), Event::NewWindowRequested, e);
  // The request came from tab 0, yet the new box goes to the end of the list and not next to its
  // opener.
  ASSERT_EQ(program.globals.BrowserList.Length(), 3);
  EXPECT_EQ(fake.Control(Box(3)).address, "http://asked.example/page");
  EXPECT_EQ(Current(), 2);
  EXPECT_EQ(Main(mw::编辑框1).text, "http://asked.example/page");
  EXPECT_EQ(fake.raised, Box(3));
  ExpectInvariants();
  // Without an address in the request the status text stands in, empty or not.
  fake.Fire(Box(1), Event::NewWindowRequested);
  EXPECT_EQ(fake.Control(Box(4)).address, "http://stale.example/");
  Main(mw::超文本浏览框1).statusText = "";
  fake.Fire(Box(1), Event::NewWindowRequested);
  EXPECT_EQ(program.globals.BrowserList.Length(), 5);
  ExpectInvariants();
}

TEST_F(TabSetTest, CaptionCarriesTheProxyWhenOneIsInForce) {
  // An empty title still keeps its separator, so the caption begins with " - ".
  SetWindowCaption(program, "");
  EXPECT_EQ(Main("").text, " - KIVO浏览器M1");
  program.globals.ProxyCaption = "127.0.0.1:3128";
  SetWindowCaption(program, "标题");
  EXPECT_EQ(Main("").text, "标题 - 127.0.0.1:3128 - KIVO浏览器M1");
}

TEST_F(TabSetTest, InvariantsHoldAfterARandomRunOfUserActions) {
  fake.ChooseTab(1);  // the close button follows the tabs from their first change on
  // A fixed seed repeats the same 500 steps on every run, so a failure can be reproduced.
  unsigned seed = 12345;
  auto next = [&seed](int n) {
    // Unsigned arithmetic wraps without harm, and the shift drops the weak low bits and leaves a
    // value that fits an int without turning negative.
    return static_cast<int>((seed = seed * 1103515245 + 12345) >> 16) % n;
  };
  for (int step = 0; step < 500; ++step) {
    // n includes the trailing tab: next(n) may pick it, while 1 + next(n - 1) picks a valid list
    // element. n - 1 stays at least 1 because tab 0 is never closed; otherwise the modulo would
    // divide by zero.
    const int n = fake.strips.TabCount(Ref(mw::高级选择夹1));
    switch (next(4)) {
      case 0: fake.ChooseTab(next(n)); break;
      case 1: DoubleClick(); break;
      case 2: Click(mw::图形按钮6); break;
      case 3: fake.Fire(Box(1 + next(n - 1)), Event::NewWindowRequested); break;
    }
    ExpectInvariants();
    // The plain formula holds here because the run never scrolls or moves the strip.
    EXPECT_EQ(Main(mw::图形按钮6).left, 143 * Current() + 130);
    // Stops at the first broken step, as later ones would only repeat the failure.
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace kivo::test
