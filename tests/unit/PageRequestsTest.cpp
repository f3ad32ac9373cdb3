// What a page asks of its tab beyond loading: a new window in the box made for it beside the
// page, closing that window, and permissions and pop-ups it was refused.
#include "tabs/PageEvents.h"
#include "tabs/TabSet.h"
#include "tests/support/ProgramFixture.h"
#include "ui/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw = ui::MainWindow;

// Starts the program on the test double, then plays the page's part by raising events from a box
// and reads back what the handlers did to the window. Three records have to agree after each
// request: the boxes in BrowserList, the tabs on the strip and the box raised last. The strip
// holds one tab more than the list, because the trailing tab has no box. With three boxes there
// are therefore four tabs.
class PageRequestsTest : public ProgramTest {
 protected:
  void SetUp() override { Start(); }
  FakeControl& Strip() { return Main(mw::高级选择夹1); }
  int Current() { return Strip().current; }
  int Tabs() { return static_cast<int>(Strip().tabs.size()); }
  // BrowserList counts from 1 and the strip from 0, so the page of tab i is Box(i + 1).
  ComponentRef Box(int k) { return program.globals.BrowserList.Element(k); }
  int Logged(const std::string& entry) {
    return static_cast<int>(std::count(fake.log.begin(), fake.log.end(), entry));
  }
  std::string StatusBar() { return Main(mw::状态条1).text; }
};

TEST_F(PageRequestsTest, ANewWindowGetsATabBeforeTheTrailingTabWithTheBoxMadeForIt) {
  // Choosing index 1 while only one page tab exists hits the trailing tab and opens a second page.
  // Going back to tab 0 then separates two possible places for the new window: beside its opener
  // at index 1, or before the trailing tab at index 2.
  fake.ChooseTab(1);
  fake.ChooseTab(0);
  // Marks where the log stood, so that the loop below judges only entries added by the request and
  // not those of the set-up.
  const size_t logged = fake.log.size();
  const ComponentRef made = fake.PageOpensWindow(Box(1), "http://sign-in.example/popup");
  ASSERT_EQ(program.globals.BrowserList.Length(), 3);
  EXPECT_EQ(Box(3), made);
  EXPECT_EQ(Tabs(), 4);
  EXPECT_EQ(Current(), 2);
  EXPECT_EQ(fake.raised, made);
  EXPECT_EQ(Main(mw::编辑框1).text, "http://sign-in.example/popup");
  EXPECT_EQ(fake.Control(made).width, Main(mw::超文本浏览框1).width);
  EXPECT_TRUE(fake.Control(made).visible);
  // The box loads the page itself: no copy is made and nothing more is loaded.
  for (size_t i = logged; i < fake.log.size(); ++i) {
    // With start position 0, rfind can match only at the beginning, so npos means that the entry
    // is not of this kind.
    EXPECT_EQ(fake.log[i].rfind("Clone ", 0), std::string::npos) << fake.log[i];
    EXPECT_EQ(fake.log[i].rfind("SetAddress ", 0), std::string::npos) << fake.log[i];
  }
  EXPECT_EQ(fake.Control(made).address, "http://sign-in.example/popup");
}

TEST_F(PageRequestsTest, ANewWindowWithoutAnAddressTakesTheLinkUnderThePointer) {
  Main(mw::超文本浏览框1).statusText = "http://under.example/link";
  const ComponentRef made = fake.PageOpensWindow(Box(1), "");
  EXPECT_EQ(Box(2), made);
  EXPECT_EQ(fake.Control(made).addressAsked, "http://under.example/link");
  // With the status text gone too there is nothing to fall back on. The address stays empty, yet
  // the box still gets a tab.
  Main(mw::超文本浏览框1).statusText = "";
  const ComponentRef blank = fake.PageOpensWindow(Box(1), "");
  EXPECT_EQ(Box(3), blank);
  EXPECT_EQ(fake.Control(blank).addressAsked, "");  // window.open() with nothing: about:blank
}

TEST_F(PageRequestsTest, APopUpThatClosesItselfClosesItsTabAsTheUserWould) {
  const ComponentRef popup = fake.PageOpensWindow(Box(1), "http://pay.example/");
  ASSERT_EQ(Current(), 1);
  // The pop-up is in front here, so its closing has to bring another page forward: index 1 goes,
  // index 0 becomes current and Box(1) is raised.
  fake.Fire(popup, Event::CloseRequested);
  EXPECT_FALSE(fake.Alive(popup));
  EXPECT_EQ(program.globals.BrowserList.Length(), 1);
  EXPECT_EQ(Tabs(), 2);
  EXPECT_EQ(Current(), 0);
  EXPECT_EQ(fake.raised, Box(1));
}

TEST_F(PageRequestsTest, APopUpClosingBehindTheCurrentTabLeavesTheUserWhereTheyAre) {
  const ComponentRef popup = fake.PageOpensWindow(Box(1), "http://pay.example/");
  fake.ChooseTab(2);  // the trailing tab: a new page tab after the pop-up
  ASSERT_EQ(program.globals.BrowserList.Length(), 3);
  ASSERT_EQ(Current(), 2);
  // Kept before the close, because removing the pop-up at place 2 moves this box from Box(3) to
  // Box(2).
  const ComponentRef front = Box(3);
  // This text matches no page's address, so refreshing the bar from the page during the close
  // would lose it and fail the last check.
  fake.windows.SetText(Ref(mw::编辑框1), "http://being.typed/");  // the user types meanwhile
  fake.Fire(popup, Event::CloseRequested);
  EXPECT_FALSE(fake.Alive(popup));
  EXPECT_EQ(program.globals.BrowserList.Length(), 2);
  EXPECT_EQ(Box(2), front);
  // The same page is still in front; only its index fell from 2 to 1.
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(fake.raised, front);
  EXPECT_EQ(Main(mw::编辑框1).text, "http://being.typed/");
}

TEST_F(PageRequestsTest, TabZeroAndBoxesWithoutATabNeverCloseOnTheirPagesRequest) {
  fake.PageOpensWindow(Box(1), "http://pay.example/");
  // A second page tab stays open, so tab 0 is kept for being tab 0 and not for being the last page
  // left.
  fake.ChooseTab(0);
  fake.Fire(Box(1), Event::CloseRequested);
  EXPECT_TRUE(fake.Alive(Box(1)));
  EXPECT_EQ(program.globals.BrowserList.Length(), 2);
  EXPECT_EQ(Tabs(), 3);
  EXPECT_EQ(Current(), 0);
}

TEST_F(PageRequestsTest, ARefusedPermissionIsSaidInTheStatusBarOfThePageInFront) {
  const struct {
    Permission kind;
    const char* text;
  } cases[] = {
      {Permission::Location, "已阻止此网页使用位置信息"},
      {Permission::Notifications, "已阻止此网页使用通知"},
      {Permission::Camera, "已阻止此网页使用摄像头"},
      {Permission::Microphone, "已阻止此网页使用麦克风"},
      {Permission::CameraAndMicrophone, "已阻止此网页使用摄像头和麦克风"},
      {Permission::Screen, "已阻止此网页使用屏幕共享"},
      {Permission::Clipboard, "已阻止此网页使用剪贴板"},
      {Permission::Other, "已阻止此网页使用此项权限"},
  };
  for (const auto& c : cases) {
    EventArgs e;
    // The kind travels as a number in index. The expected texts all differ, so a kind that wrote
    // nothing would leave the previous row's text and fail.
    e.index = static_cast<int>(c.kind);
    fake.Fire(Box(1), Event::PermissionRefused, e);
    EXPECT_EQ(StatusBar(), c.text);
  }
}

TEST_F(PageRequestsTest, APageBehindTheCurrentTabDoesNotWriteTheStatusBar) {
  fake.ChooseTab(1);
  fake.PageLoaded(Box(2), "http://front.example/", "前面");
  // Read after the load, so that whatever the load itself wrote is part of the text to be kept.
  const std::string before = StatusBar();
  EventArgs e;
  e.index = static_cast<int>(Permission::Location);
  fake.Fire(Box(1), Event::PermissionRefused, e);
  EXPECT_EQ(StatusBar(), before);
  // The same event from the box in front does write, which shows that the silence before came from
  // the page's place and not from the event.
  fake.Fire(Box(2), Event::PermissionRefused, e);
  EXPECT_EQ(StatusBar(), "已阻止此网页使用位置信息");
}

TEST_F(PageRequestsTest, RefusedPopUpsAreCountedInTheStatusBarWhileTheirPageIsInFront) {
  fake.ChooseTab(1);
  fake.PageLoaded(Box(2), "http://front.example/", "前面");
  const std::string before = StatusBar();
  EventArgs e;
  e.index = 999;
  fake.Fire(Box(1), Event::PopupsBlocked, e);
  EXPECT_EQ(StatusBar(), before);
  fake.Fire(Box(2), Event::PopupsBlocked, e);
  EXPECT_EQ(StatusBar(), "已阻止此网页打开 999 个弹出窗口");
  // The number is shown as sent and not added up: 1 after 999 reads 1, not 1000.
  e.index = 1;
  fake.Fire(Box(2), Event::PopupsBlocked, e);
  EXPECT_EQ(StatusBar(), "已阻止此网页打开 1 个弹出窗口");
}

}  // namespace
}  // namespace kivo::test
