// The key table, the mouse bindings, zoom steps and the per-site zoom file, full screen and
// printing, on the double.
#include "app/Keys.h"
#include "pagetools/Zoom.h"
#include "tabs/TabMoves.h"
#include "tabs/TabSet.h"
#include "tests/support/ProgramFixture.h"
#include "ui/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw = ui::MainWindow;

// Each modifier is a bit of its own, so they combine with |: Ctrl and Shift together are 1 | 2 =
// 3.
constexpr int kCtrl = 1, kShift = 2, kAlt = 4;

// Starts the program with one page address and drives it by keys, wheel, mouse buttons and page
// events. A key can reach the handlers in two ways: Press raises it at the main window, with
// toPage set if a page would get it next, and LeftByPage raises it from a box whose page did not
// use it. Both return fake.consumed. Effects are read from the double's controls, from its log of
// operations and from the stored Zoom.ini entries.
class PageToolsTest : public ProgramTest {
 protected:
  void SetUp() override { Start({"http://a.example/"}); }
  int Current() { return Main(mw::高级选择夹1).current; }
  int Tabs() { return static_cast<int>(Main(mw::高级选择夹1).tabs.size()); }
  ComponentRef Box(int k) { return program.globals.BrowserList.Element(k); }
  // Presses a key in the main window (on its way to a page: toPage); whether a handler used it.
  bool Press(int key, int modifiers, bool toPage = false) {
    EventArgs e;
    e.keyCode = key;
    e.modifiers = modifiers;
    e.toPage = toPage;
    fake.Fire(Ref(""), Event::KeyPressed, e);
    // consumed speaks for the latest event only, so it has to be read before another one is fired.
    return fake.consumed;
  }
  // The page of box had the key and left it; whether a handler then used it.
  bool LeftByPage(ComponentRef box, int key, int modifiers) {
    EventArgs e;
    e.keyCode = key;
    e.modifiers = modifiers;
    // Raised from the box and not from the window, since the handlers treat a key the page has
    // declined differently from one still on its way to it.
    fake.Fire(box, Event::PageKeyLeft, e);
    return fake.consumed;
  }
  // Opens tabs until the list holds pageTabs boxes, counting those already there; a smaller number
  // changes nothing. The tab opened last is current. OpenTabs(4) from one box opens three, leaving
  // tab 3 current and five tabs on the strip.
  void OpenTabs(int pageTabs) {
    while (program.globals.BrowserList.Length() < pageTabs) OpenNewTab(program);
  }
  // An empty log gives "", so a test that has cleared the log can compare with "" to show that
  // nothing was done.
  std::string Last() { return fake.log.empty() ? "" : fake.log.back(); }
  // Returns the stored text and not a number; a host without an entry gives "", which is how a
  // test sees that nothing was written.
  std::string Zoomed(const std::string& host) { return Ini("Zoom.ini", "缩放配置", host); }
};

TEST(TabCycling, WrapsAmongThePageTabsAndNeverReachesTheTrailingTab) {
  // pageTabs leaves out the trailing tab. With 3 page tabs that tab sits at index 3, so going on
  // from 2 gives 0 and going back from 0 gives 2. A bare remainder would not do for the latter, as
  // -1 % 3 is -1 in C++. With a single page tab both directions stay at 0.
  const struct {
    int current, pageTabs, step, expected;
  } cases[] = {{0, 1, 1, 0},  {0, 1, -1, 0}, {0, 3, 1, 1}, {2, 3, 1, 0},
               {0, 3, -1, 2}, {1, 3, -1, 0}, {4, 5, 1, 0}, {0, 5, -1, 4}};
  for (const auto& c : cases)
    EXPECT_EQ(PageTabAfter(c.current, c.pageTabs, c.step), c.expected)
        << c.current << " of " << c.pageTabs << " step " << c.step;
}

TEST_F(PageToolsTest, TabKeysChoosePageTabsOnlyWrappingAtBothEnds) {
  OpenTabs(4);  // tabs 0..3 and the trailing tab 4; tab 3 current
  // The rows run in order, each from the tab the one before left current. From 3, key 9 wraps to 0
  // and, with Shift, from 0 back to 3. A digit beyond the four page tabs leaves the choice alone,
  // so '5' and '8' stay at 3, while '9' takes the last page tab, here from 1 to 3.
  const struct {
    int key, modifiers, expected;
  } presses[] = {{9, kCtrl, 0},   {9, kCtrl, 1},           {34, kCtrl, 2},  {34, kCtrl, 3},
                 {34, kCtrl, 0},  {9, kCtrl | kShift, 3},  {33, kCtrl, 2},  {'1', kCtrl, 0},
                 {'4', kCtrl, 3}, {'5', kCtrl, 3},         {'8', kCtrl, 3}, {'2', kCtrl, 1},
                 {'9', kCtrl, 3}, {'1', kCtrl | kShift, 3}};
  for (const auto& p : presses) {
    // Only the rows with Ctrl alone must report the key as used; for those with Shift the tab
    // index below decides.
    EXPECT_TRUE(Press(p.key, p.modifiers) || p.modifiers != kCtrl) << p.key;
    EXPECT_EQ(Current(), p.expected) << p.key << "+" << p.modifiers;
    EXPECT_EQ(Tabs(), 5) << "no tab was opened by " << p.key;
    EXPECT_EQ(fake.raised, Box(Current() + 1));
    // The button moves with the current tab, 143 for each tab plus 130: tab 3 gives 3 * 143 + 130
    // = 559.
    EXPECT_EQ(Main(mw::图形按钮6).left, 143 * Current() + 130);
  }
}

TEST_F(PageToolsTest, TheAddressBarKeysFocusItWithItsWholeTextSelected) {
  fake.PageLoaded(Box(1), "http://a.example/", "甲");
  for (auto [key, modifiers] : {std::pair{'L', kCtrl}, {'D', kAlt}, {0x75, 0}}) {
    // Puts the focus back on the page, so that a key cannot pass on the focus an earlier round
    // left in the bar.
    fake.windows.Focus(Box(1));
    EXPECT_TRUE(Press(key, modifiers)) << key;
    EXPECT_EQ(fake.focused, Ref(mw::编辑框1)) << key;
    EXPECT_EQ(Main(mw::编辑框1).selLength, 17) << key;
  }
}

TEST_F(PageToolsTest, TheBarsOwnEditingKeysAndOtherKeysGoOnUnused) {
  // The log is compared as well as the answers, so a handler that acted but reported the key as
  // unused would still be caught.
  const size_t before = fake.log.size();
  // Several of these keys do have an action under other modifiers: 'W' and 'T' with Ctrl, 36 and
  // 37 with Alt, 0x7A with none. The modifiers therefore have to match exactly, not just the key.
  for (auto [key, modifiers] : {std::pair{'A', kCtrl},
                                {36, 0},
                                {35, 0},
                                {37, 0},
                                {39, kShift},
                                {'C', kCtrl},
                                {'V', kCtrl},
                                {'T', kAlt},
                                {'W', 0},
                                {27, 0},
                                {0x7A, kCtrl},
                                {'G', kCtrl},
                                {0x72, kCtrl}})
    EXPECT_FALSE(Press(key, modifiers)) << key << "+" << modifiers;
  EXPECT_EQ(fake.log.size(), before);
}

TEST_F(PageToolsTest, APageHasItsKeysFirstButTheBrowsersOwnAndGetsTheRestWhenThePageLeavesThem) {
  OpenTabs(2);
  // The bookmark key offers the address standing in the bar, so the bar is filled before the rows
  // run.
  fake.windows.SetText(Ref(mw::编辑框1), "http://a.example/");
  const struct {
    int key, modifiers;
    std::string done;  // what the table's action leaves last in the log
    bool browsersOwn;
  } keys[] = {{'F', kCtrl, "OpenFindBar " + fake.NameOf(Box(2)), false},
              {'D', kCtrl, "OpenModal BookmarkWindow", false},
              {0x74, 0, "Reload " + fake.NameOf(Box(2)), true},
              {187, kCtrl, "SetZoom " + fake.NameOf(Box(2)) + " 110", false},
              {'P', kCtrl, "Print " + fake.NameOf(Box(2)), false},
              {37, kAlt, "Back " + fake.NameOf(Box(2)), true},
              {39, kAlt, "Forward " + fake.NameOf(Box(2)), true},
              {'L', kCtrl, "Focus 编辑框1", true}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.done);
    fake.log.clear();
    // With toPage set, only the browser's own keys act at once. The others must return false and
    // log nothing, then act when the page leaves them. Acting at both points would carry out one
    // key press twice.
    EXPECT_EQ(Press(k.key, k.modifiers, true), k.browsersOwn);
    if (!k.browsersOwn) {
      EXPECT_EQ(Last(), "") << "the page has it first";
      EXPECT_TRUE(LeftByPage(Box(2), k.key, k.modifiers));
    }
    // Searches the whole log, so entries that follow the action do no harm; clearing it at the
    // start of the round keeps earlier rows out.
    EXPECT_NE(std::find(fake.log.begin(), fake.log.end(), k.done), fake.log.end());
  }
  // The browser's own tab keys, before the page; a key the table has not goes on unused.
  EXPECT_TRUE(Press('T', kCtrl, true));
  // Two page tabs and the trailing one made 3, and Ctrl+T makes 4 with index 2 current. The step
  // back then gives index 1, and Ctrl+W returns the strip to 3.
  EXPECT_EQ(Tabs(), 4);
  EXPECT_TRUE(Press(33, kCtrl, true));
  EXPECT_EQ(Current(), 1);
  EXPECT_TRUE(Press('W', kCtrl, true));
  EXPECT_EQ(Tabs(), 3);
  EXPECT_FALSE(Press('G', kCtrl, true));
  EXPECT_FALSE(LeftByPage(Box(1), 'G', kCtrl));
  // Esc declines when there is nothing to stop, and the page has it; left, it stays declined.
  fake.findBarShown = false;
  fake.log.clear();
  EXPECT_FALSE(Press(27, 0, true));
  fake.LoadStarts(program.CurrentBrowseBox(), "http://a.example/slow");
  // Esc returned by the page stays declined even while a page loads; only the press on its way to
  // the page stops the load.
  EXPECT_FALSE(LeftByPage(program.CurrentBrowseBox(), 27, 0));
  EXPECT_EQ(Last(), "");
  EXPECT_TRUE(Press(27, 0, true)) << "a loading page stops";
}

TEST_F(PageToolsTest, CloseKeysCloseTheCurrentTabButNeverTabZero) {
  // Three page tabs leave index 2 current and four tabs on the strip. The two closes then give 3
  // tabs with index 1 and 2 tabs with index 0.
  OpenTabs(3);
  EXPECT_TRUE(Press('W', kCtrl));
  EXPECT_EQ(Tabs(), 3);
  EXPECT_EQ(Current(), 1);
  EXPECT_TRUE(Press(0x73, kCtrl));
  EXPECT_EQ(Tabs(), 2);
  EXPECT_EQ(Current(), 0);
  // On tab 0 the key still counts as used although nothing closes.
  EXPECT_TRUE(Press('W', kCtrl));
  EXPECT_EQ(Tabs(), 2);
  EXPECT_EQ(program.globals.BrowserList.Length(), 1);
}

TEST_F(PageToolsTest, BrowseKeysActOnThePageInFront) {
  // With a second tab in front, the box name in the log tells the front page from the first one.
  OpenTabs(2);
  const std::string box = fake.NameOf(Box(2));
  const struct {
    int key, modifiers;
    std::string logged;
  } cases[] = {{0x74, 0, "Reload "},
               {'R', kCtrl, "Reload "},
               {0x74, kShift, "ReloadBypassingCache "},
               {'R', kCtrl | kShift, "ReloadBypassingCache "},
               {37, kAlt, "Back "},
               {39, kAlt, "Forward "}};
  for (const auto& c : cases) {
    EXPECT_TRUE(Press(c.key, c.modifiers)) << c.logged;
    EXPECT_EQ(Last(), c.logged + box);
  }
  EXPECT_TRUE(Press(36, kAlt));
  EXPECT_EQ(Last(), "SetAddress " + box + " www.hao123.com");
}

TEST_F(PageToolsTest, EscEndsTheDialogsOfALoadedPageThatShowsOne) {
  // The load is ended first, so the dialog is the only reason left for Esc to act.
  fake.LoadEnds(Box(1));
  fake.Control(Box(1)).showsDialog = true;
  EXPECT_TRUE(Press(27, 0));
  EXPECT_EQ(Last(), "Stop " + fake.NameOf(Box(1)));
  fake.Control(Box(1)).showsDialog = false;
  // Without this the earlier "Stop" entry would still be the last one and hide that nothing new
  // was logged.
  fake.log.clear();
  EXPECT_FALSE(Press(27, 0));
  EXPECT_EQ(Last(), "");
}

TEST_F(PageToolsTest, EscStopsALoadingPageOnlyAndLeavesAPagesFullScreen) {
  EXPECT_FALSE(Press(27, 0));  // nothing loads: the page may use Esc
  fake.LoadStarts(Box(1), "http://a.example/slow");
  fake.finds.OpenFindBar(Box(1));
  EXPECT_FALSE(Press(27, 0)) << "the open find bar takes Esc to close";
  fake.findBarShown = false;
  EXPECT_TRUE(Press(27, 0));
  EXPECT_EQ(Last(), "Stop 超文本浏览框1");
  // Ends the load, so that the next Esc is used because of the page's full screen and not to stop
  // a page.
  fake.LoadEnds(Box(1));
  fake.fullscreen = FullscreenMode::Page;
  EXPECT_TRUE(Press(27, 0));
  EXPECT_EQ(fake.fullscreen, FullscreenMode::Off);
  // The user's own full screen stays on Esc; F11 ends it.
  EXPECT_TRUE(Press(0x7A, 0));
  EXPECT_EQ(fake.fullscreen, FullscreenMode::Window);
  EXPECT_FALSE(Press(27, 0));
  EXPECT_EQ(fake.fullscreen, FullscreenMode::Window);
  EXPECT_TRUE(Press(0x7A, 0));
  EXPECT_EQ(fake.fullscreen, FullscreenMode::Off);
  // When a page holds the full screen, F11 ends it and does not change it into the user's own.
  fake.fullscreen = FullscreenMode::Page;
  EXPECT_TRUE(Press(0x7A, 0));
  EXPECT_EQ(fake.fullscreen, FullscreenMode::Off);
}

TEST_F(PageToolsTest, CtrlDOffersTheAddressAsTheStarDoesAndCtrlPPrints) {
  fake.windows.SetText(Ref(mw::编辑框1), "http://a.example/");
  EXPECT_TRUE(Press('D', kCtrl));
  // The offered address is read from the ini entry, and opening the bookmark window is the last
  // thing logged.
  EXPECT_EQ(Ini("Collection.ini", "收藏夹配置", "收藏确认"), "http://a.example/");
  EXPECT_EQ(Last(), "OpenModal BookmarkWindow");
  OpenTabs(2);
  EXPECT_TRUE(Press('P', kCtrl));
  EXPECT_EQ(Last(), "Print " + fake.NameOf(Box(2)));
  Click(mw::菜单打印);
  EXPECT_EQ(Last(), "Print " + fake.NameOf(Box(2)));
}

TEST(ZoomSteps, GoThroughTheStepsAndStopAtTheEnds) {
  // The result is the nearest listed step in the given direction, even from a value between steps:
  // 125 goes up to 133 and down to 120. Values outside the range come back to its near end, 10 to
  // 30 and 999 to 300, and 30 and 300 stay put when pushed outwards.
  const struct {
    int percent, direction, expected;
  } cases[] = {{100, 1, 110}, {100, -1, 90},  {110, 1, 120}, {120, 1, 133},  {133, 1, 150},
               {240, 1, 300}, {300, 1, 300},  {50, -1, 30},  {30, -1, 30},   {67, -1, 50},
               {125, 1, 133}, {125, -1, 120}, {10, 1, 30},   {999, -1, 300}, {80, 1, 90}};
  for (const auto& c : cases)
    EXPECT_EQ(ZoomStep(c.percent, c.direction), c.expected) << c.percent << " " << c.direction;
  // Climbs from the lowest step to the highest to pin down the full list of fourteen. The loop
  // relies on each step rising; one that stalled below 300 would keep it from ending.
  std::vector<int> up{30};
  while (up.back() != 300) up.push_back(ZoomStep(up.back(), 1));
  EXPECT_EQ(up,
            (std::vector<int>{30, 50, 67, 80, 90, 100, 110, 120, 133, 150, 170, 200, 240, 300}));
}

TEST(ZoomHosts, AreTheAddressesHostsLowerCasedWithoutPort) {
  // User name, port and brackets are dropped and case is folded, so spellings of one host share a
  // zoom. The colons inside [::1] must not be taken for the start of a port. Addresses without a
  // host give "".
  const struct {
    const char* address;
    const char* host;
  } cases[] = {{"http://Www.A.cn:8080/x?y#z", "www.a.cn"},
               {"https://b.example/", "b.example"},
               {"http://127.0.0.1:18080", "127.0.0.1"},
               {"http://user:pw@c.example:81/p", "c.example"},
               {"http://[::1]:8080/", "::1"},
               {"about:Tabs", ""},
               {"file:///home/me/a.html", ""},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(HostOf(c.address), c.host) << c.address;
}

TEST_F(PageToolsTest, ZoomKeysStepThePageAndRememberItForItsSiteOnly) {
  fake.PageLoaded(Box(1), "http://a.example/x", "甲");
  // One running sequence on the same page: 110, 120, 133, 120, 110, 100, 110. Ctrl+0 stores "100"
  // and does not remove the entry.
  for (auto [key, modifiers, expected] : {std::tuple{187, kCtrl, 110},
                                          {187, kCtrl | kShift, 120},
                                          {107, kCtrl, 133},
                                          {189, kCtrl, 120},
                                          {109, kCtrl, 110},
                                          {'0', kCtrl, 100},
                                          {187, kCtrl, 110}}) {
    EXPECT_TRUE(Press(key, modifiers)) << key;
    EXPECT_EQ(Main(mw::超文本浏览框1).zoom, expected) << key;
    EXPECT_EQ(Zoomed("a.example"), std::to_string(expected));
    EXPECT_EQ(Main(mw::状态条1).text, "缩放：" + std::to_string(expected) + "%");
  }
  // Another site's page starts at its own zoom; the first site's comes back with it.
  fake.Control(Box(1)).address = "http://b.example/";
  // The zoom is chosen when the new page is committed, by the address the box has at that moment.
  fake.Fire(Box(1), Event::PageCommitted);
  EXPECT_EQ(Main(mw::超文本浏览框1).zoom, 100);
  // Visiting a site writes nothing; an entry appears only once its zoom is changed.
  EXPECT_EQ(Zoomed("b.example"), "");
  // Other case and a port, but the same host once reduced, so the 110 stored for a.example applies
  // again.
  fake.Control(Box(1)).address = "http://A.example:8080/y";
  fake.Fire(Box(1), Event::PageCommitted);
  EXPECT_EQ(Main(mw::超文本浏览框1).zoom, 110);
}

TEST_F(PageToolsTest, AStoredZoomThatIsNoZoomReadsAsTheNormalOne) {
  // 20 and 301 lie outside 30 to 300, and "120%" has text after its number; such values read as
  // 100. The 150 at the end shows that a good value does get through.
  for (const char* stored : {"abc", "", "20", "301", "120%", "-5", "150"}) {
    fake.iniStore[{fake.runDirectory + "/Zoom.ini", "缩放配置", "a.example"}] = stored;
    EXPECT_EQ(StoredZoom(program, "a.example"), std::string(stored) == "150" ? 150 : 100) << stored;
  }
}

TEST_F(PageToolsTest, OtherTabsOfTheSiteFollowItsZoom) {
  fake.PageLoaded(Box(1), "http://a.example/1", "甲");
  OpenTabs(3);
  // The addresses are set without raising a page event, so no zoom has been applied to these boxes
  // before the key is pressed.
  fake.Control(Box(2)).address = "http://a.example/2";
  fake.Control(Box(3)).address = "http://c.example/";
  // Acts from the middle tab: Box(1) follows from behind because its host is the same, while
  // Box(3) on another host keeps 100.
  fake.ChooseTab(1);
  EXPECT_TRUE(Press(187, kCtrl));
  EXPECT_EQ(fake.Control(Box(1)).zoom, 110);
  EXPECT_EQ(fake.Control(Box(2)).zoom, 110);
  EXPECT_EQ(fake.Control(Box(3)).zoom, 100);
}

TEST_F(PageToolsTest, TheZoomShowsForAMomentThenTheStatusBarFollowsThePageAgain) {
  fake.PageLoaded(Box(1), "http://a.example/", "甲");
  fake.LoadEnds(Box(1));
  EXPECT_EQ(Main(mw::状态条1).text, "完成");
  EXPECT_TRUE(Press(187, kCtrl));
  EXPECT_EQ(Main(mw::状态条1).text, "缩放：110%");
  fake.PassTime(1000);
  EXPECT_EQ(Main(mw::状态条1).text, "缩放：110%");
  // Brings the total to 2500 ms. The notice must outlast the first 1000 and be gone by then, with
  // the page's own text back.
  fake.PassTime(1500);
  EXPECT_EQ(Main(mw::状态条1).text, "完成");
  // A link under the pointer meanwhile keeps the bar.
  EXPECT_TRUE(Press(187, kCtrl));
  fake.Control(Box(1)).statusText = "http://a.example/link";
  fake.Fire(Box(1), Event::StatusTextChanged);
  // Lets the notice's delayed step run out; it must leave the link's text standing, and no further
  // step may remain queued.
  fake.PassTime(5000);
  EXPECT_EQ(Main(mw::状态条1).text, "http://a.example/link");
  EXPECT_EQ(fake.PendingSteps(), 0);
}

TEST_F(PageToolsTest, AZoomTheFileCannotKeepIsSaidSo) {
  fake.PageLoaded(Box(1), "http://a.example/", "甲");
  // Only the saving fails: the page is still zoomed, and the failure is told in the status bar
  // with no message box.
  fake.failIniWrites = true;
  EXPECT_TRUE(Press(187, kCtrl));
  EXPECT_EQ(Main(mw::超文本浏览框1).zoom, 110);
  EXPECT_EQ(Main(mw::状态条1).text, "缩放：110%（无法写入设置文件）");
  EXPECT_TRUE(fake.messages.empty());
}

TEST_F(PageToolsTest, ThePagesWheelWithCtrlZooms) {
  fake.PageLoaded(Box(1), "http://a.example/", "甲");
  // The sign of index gives the direction, 1 for larger and -1 for smaller. Only Ctrl on its own
  // zooms, so the last two rows are left unused and the zoom stays at 110.
  for (auto [index, modifiers, zoom, used] : {std::tuple{1, kCtrl, 110, true},
                                              {1, kCtrl, 120, true},
                                              {-1, kCtrl, 110, true},
                                              {1, kCtrl | kShift, 110, false},
                                              {-1, 0, 110, false}}) {
    EventArgs e;
    e.index = index;
    e.modifiers = modifiers;
    fake.Fire(Box(1), Event::WheelTurned, e);
    EXPECT_EQ(fake.consumed, used);
    EXPECT_EQ(Main(mw::超文本浏览框1).zoom, zoom);
  }
}

TEST_F(PageToolsTest, TheMousesBackAndForwardButtonsActOnThePageInFront) {
  OpenTabs(2);
  const std::string box = fake.NameOf(Box(2));
  for (auto [button, logged] : {std::pair{8, "Back "}, {9, "Forward "}}) {
    EventArgs e;
    e.index = button;
    fake.Fire(Ref(""), Event::ButtonPressed, e);
    EXPECT_TRUE(fake.consumed);
    EXPECT_EQ(Last(), logged + box);
  }
  EventArgs other;
  // A button without a binding must come back unused and leave no entry in the log.
  other.index = 2;
  const size_t before = fake.log.size();
  fake.Fire(Ref(""), Event::ButtonPressed, other);
  EXPECT_FALSE(fake.consumed);
  EXPECT_EQ(fake.log.size(), before);
}

TEST_F(PageToolsTest, ALinkForANewTabOpensBeforeTheTrailingTabWithoutBeingChosen) {
  fake.PageLoaded(Box(1), "http://a.example/", "甲");
  OpenTabs(2);
  // With the opener at tab 0 and another page at tab 1, the new tab has to land at index 2, before
  // the trailing tab and not beside its opener.
  fake.ChooseTab(0);
  fake.windows.Focus(Box(1));
  EventArgs e;
  e.address = "http://a.example/b";
  fake.Fire(Box(1), Event::LinkForNewTab, e);
  EXPECT_EQ(Tabs(), 4);
  EXPECT_EQ(Current(), 0);
  EXPECT_EQ(fake.Control(Box(3)).address, "http://a.example/b");
  // The blanks at the end belong to the caption, so the comparison includes them.
  EXPECT_EQ(Main(mw::高级选择夹1).tabs[2].caption, "新建选项卡         ");
  // From here on the checks are about what must not move: the page in front, the focus, the window
  // title and the address bar.
  EXPECT_EQ(fake.raised, Box(1));
  EXPECT_EQ(fake.focused, Box(1));
  EXPECT_EQ(Main("").text, "甲 - KIVO浏览器M1");
  EXPECT_EQ(Main(mw::编辑框1).text, "http://a.example/");
}

TEST_F(PageToolsTest, AMiddleClickClosesTheTabUnderThePointerButNeverTabZeroOrTheTrailingTab) {
  fake.PageLoaded(Box(1), "http://a.example/", "甲");
  OpenTabs(4);
  fake.ChooseTab(2);
  // Both are kept before any closing, because each removal shifts the places of the boxes behind
  // it.
  const ComponentRef shown = Box(3), last = Box(4);
  auto middle = [&](int index) {
    EventArgs e;
    e.index = index;
    fake.Fire(Ref(mw::高级选择夹1), Event::TabMiddleClicked, e);
  };
  // Of five tabs, index 1 goes: the current page falls from index 2 to 1, and the box kept as last
  // moves from Box(4) to Box(3). The trailing tab is now at index 3, which the calls below rely
  // on.
  middle(1);  // left of the current tab: the current page stays in front
  EXPECT_EQ(Tabs(), 4);
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(Box(2), shown);
  EXPECT_EQ(Box(3), last);
  EXPECT_EQ(Main(mw::图形按钮6).left, 143 + 130);
  middle(0);
  middle(3);  // the trailing tab
  EXPECT_EQ(Tabs(), 4);
  middle(2);  // right of the current tab
  EXPECT_EQ(Tabs(), 3);
  EXPECT_EQ(Current(), 1);
  EXPECT_FALSE(fake.Alive(last));
  // Closing the current tab has to choose a new one: index 0 comes forward and the title is that
  // page's again.
  middle(1);  // the current tab itself: as the close button
  EXPECT_EQ(Tabs(), 2);
  EXPECT_EQ(Current(), 0);
  EXPECT_EQ(Main("").text, "甲 - KIVO浏览器M1");
}

}  // namespace
}  // namespace kivo::test
