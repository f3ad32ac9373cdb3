// The session across runs as a user meets it: the real program ended normally or killed, the
// bar at the next start and 恢复 with each tab's history, a start with an address and the menu
// item, Ctrl+Shift+T and its menu item, clearing, and saved sessions that cannot be read. The
// profile is this test's own (tests/with-display.sh); a first run that must really end or be
// killed is the real executable as a child process.
#include <fcntl.h>

#include "tabs/SessionFile.h"
#include "tabs/TabSet.h"
#include "tests/e2e/ChildProgram.h"
#include "tests/e2e/LiveProgram.h"
#include "ui8/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw8 = ui8::MainWindow;
namespace fs = std::filesystem;

// Each test starts with no ini files and no session folder, so the session files it finds later
// come from its own runs.
class SessionE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveIniFiles();
    fs::remove_all(SessionFolder());
  }
};

std::string Caption(const std::string& title) {
  return title + " - KIVO浏览器M1";
}

// The restore bar's button, once the bar shows; null when it does not show in time.
Gtk::Widget* BarButton(LiveProgram& live, const char* name = "RestoreButton", int ms = 10000) {
  Gtk::Widget* button = nullptr;
  // The widget is looked up again on each poll because it may not exist yet when waiting starts.
  // The check after the wait tells a bar that showed from a timeout.
  WaitFor([&] { return (button = live.Widget(name)) && button->get_mapped(); }, ms);
  if (!button || !button->get_mapped()) return nullptr;
  // Placed by the window manager, so that a click lands on it.
  WaitFor([] { return ActiveWindow(mw8::kName); }, 5000);
  Pump(200);
  return button;
}

// Gives an empty string when the label is missing, so a comparison with the expected text fails
// instead of crashing.
std::string BarText(LiveProgram& live) {
  auto* text = dynamic_cast<Gtk::Label*>(live.Widget("RestoreText"));
  return text ? std::string(text->get_text()) : "";
}

ComponentRef Strip(LiveProgram& live) {
  return live.Main(mw8::高级选择夹1);
}

// The strip counts one tab more than the pages it holds: three pages give a count of 4, and this
// returns 3.
int PageTabs(LiveProgram& live) {
  return live.P().strips.TabCount(Strip(live)) - 1;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. If there is not
// exactly one file, an empty session comes back and the caller's check of the tab count stops the
// test.
SavedSession OnlySavedSession() {
  const std::vector<fs::path> files = SessionFiles();
  EXPECT_EQ(files.size(), 1u);
  SavedSession s;
  if (files.size() == 1) {
    EXPECT_EQ(ParseSession(ReadFile(files[0]), s), SessionRead::Ok);
  }
  return s;
}

size_t Count(const std::string& log, const std::string& what) {
  size_t n = 0;
  for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
  return n;
}

TEST_F(SessionE2e, AfterANormalEndTheNextStartOffersTheTabsAndRestoresThemWithTheirHistory) {
  PageServer server;
  {
    // The inner block makes sure the first program is over before its session file is read. The
    // third tab goes from Dark to Find page, which gives it a history to go back through.
    ChildProgram first({server.Url("/a.html"), server.Url("/b.html"), server.Url("/dark.html")});
    ASSERT_TRUE(Eventually([&] { return first.Caption() == Caption("Dark"); })) << first.Caption();
    first.Keys("ctrl+l");
    first.Type(server.Url("/find.html"));
    first.Keys("Return");
    ASSERT_TRUE(Eventually([&] { return first.Caption() == Caption("Find page"); }))
        << first.Caption();
    // The second tab is brought to the front before closing. Tabs are counted from 0 in the saved
    // session, so front must be 1, which is neither the first tab nor the last one used for
    // typing.
    first.Keys("ctrl+2");
    ASSERT_TRUE(Eventually([&] { return first.Caption() == Caption("Page B"); }))
        << first.Caption();
    EXPECT_EQ(first.Close(), 0);
  }
  const SavedSession saved = OnlySavedSession();
  ASSERT_EQ(saved.tabs.size(), 3u);
  EXPECT_TRUE(saved.endedCleanly);
  EXPECT_EQ(saved.front, 1);
  EXPECT_FALSE(saved.tabs[2].history.empty());
  // Loads made by the first program are counted here, so that later checks can tell a new load of
  // the page from the old ones.
  const size_t findLoads = Count(server.Log(), "/find.html");
  LiveProgram live({});
  live.Run([&] {
    Gtk::Widget* button = BarButton(live);
    ASSERT_NE(button, nullptr) << "no restore bar";
    EXPECT_EQ(BarText(live), "恢复上次的 3 个选项卡");
    EXPECT_EQ(U8(live.P().boxes.Address(live.Box(1))), "about:Tabs") << "the start is as ever";
    Screenshot("session-bar-after-normal-end.png");
    ClickCentre(*button);
    // Three tabs and not four: the tabs page the program started with gives way to the restored
    // ones.
    ASSERT_TRUE(WaitFor([&] { return PageTabs(live) == 3; })) << "in place of the tabs page";
    EXPECT_FALSE(live.P().sessions.OfferShown(live.Main("")));
    EXPECT_EQ(live.P().strips.CurrentTab(Strip(live)), 1);
    EXPECT_TRUE(live.WaitForTitle(live.Box(2), "Page B"));
    EXPECT_EQ(live.Caption(), Caption("Page B"));
    Screenshot("session-restored.png");
    // The others wait asleep with their captions, and load nothing until shown.
    EXPECT_TRUE(live.P().sleep.Asleep(live.Box(1)));
    EXPECT_TRUE(live.P().sleep.Asleep(live.Box(3)));
    // The strip pads short captions with trailing spaces, and the comparison includes them. The
    // tooltip has the title and the address on separate lines, with no padding.
    EXPECT_EQ(U8(live.Look().TabCaption(Strip(live), 2)), "Find page          ");
    EXPECT_EQ(U8(live.Look().TabTooltip(Strip(live), 0)), "Page A\r\n" + server.Url("/a.html"));
    // Gives a sleeping tab a second in which a load would show up in the server's log, before the
    // count is compared.
    Pump(1000);
    EXPECT_EQ(Count(server.Log(), "/find.html"), findLoads);
    Xdo("key --clearmodifiers ctrl+3");
    ASSERT_TRUE(WaitFor([&] { return live.P().strips.CurrentTab(Strip(live)) == 2; }));
    EXPECT_FALSE(live.P().sleep.Asleep(live.Box(3)));
    ASSERT_TRUE(WaitFor([&] { return Count(server.Log(), "/find.html") > findLoads; }))
        << "shown, it loads";
    // The log shows that the request was made, not that the page has finished. Going back waits
    // for the finished load, so that it starts from a settled history entry.
    EXPECT_TRUE(
        WaitFor([&] { return live.P().boxes.Loading(live.Box(3)).phase == LoadPhase::Loaded; }));
    live.P().boxes.Act(live.Box(3), BrowseAction::Back);
    EXPECT_TRUE(live.WaitForTitle(live.Box(3), "Dark")) << "Back goes where it went before";
  });
}

TEST_F(SessionE2e, AfterAKillTheBarSaysSoAndTheMenuItemRestoresOnceTheBarWasClosed) {
  PageServer server;
  {
    ChildProgram first({server.Url("/a.html"), server.Url("/b.html")});
    ASSERT_TRUE(Eventually([&] { return first.Caption() == Caption("Page B"); }))
        << first.Caption();
    usleep(2500 * 1000);  // both tabs have been open for more than two seconds
    // Nothing can be saved after this, so both tabs must already be in the file written while the
    // program ran. The missing clean end is what changes the text on the bar.
    first.Kill();
  }
  const SavedSession saved = OnlySavedSession();
  ASSERT_EQ(saved.tabs.size(), 2u);
  EXPECT_FALSE(saved.endedCleanly);
  LiveProgram live({});
  live.Run([&] {
    ASSERT_NE(BarButton(live), nullptr);
    EXPECT_EQ(BarText(live), "上次没有正常关闭。恢复上次的 2 个选项卡？");
    Screenshot("session-bar-after-kill.png");
    Gtk::Widget* close = BarButton(live, "RestoreClose");
    ASSERT_NE(close, nullptr);
    ClickCentre(*close);
    ASSERT_TRUE(WaitFor([&] { return !live.P().sessions.OfferShown(live.Main("")); }));
    // Closing the bar restores nothing and leaves the starting tab. The saved session must still
    // be there for the menu item to use.
    EXPECT_EQ(PageTabs(live), 1);
    ChooseMenuItem(mw8::菜单, mw8::菜单恢复上次的选项卡);
    ASSERT_TRUE(WaitFor([&] { return PageTabs(live) == 2; }));
    EXPECT_TRUE(live.WaitForTitle(live.Box(2), "Page B"));
    EXPECT_EQ(U8(live.P().boxes.Address(live.Box(1))), server.Url("/a.html"));
    // A menu item that does not exist and one that is hidden both count as not offered.
    Gtk::Widget* item = live.Widget(mw8::菜单恢复上次的选项卡);
    EXPECT_TRUE(item == nullptr || !item->get_visible()) << "nothing more to restore";
  });
}

TEST_F(SessionE2e, ASigtermEndsTheRunAsClosingDoesWithTheLatestTitlesAndNoSourceTab) {
  PageServer server;
  // A page that changes its title well after it has loaded, once its history has been kept.
  const fs::path later = SessionFolder().parent_path().parent_path() / "titled-late.html";
  fs::create_directories(later.parent_path());
  std::ofstream(later) << "<html><head><title>First</title></head><body><script>"
                          "setTimeout(function(){document.title='Second';},2500)</script></body>"
                          "</html>";
  {
    ChildProgram first({server.Url("/a.html"), "file://" + later.string()});
    // Waiting for First and then Second shows that the title changed after the page had loaded. If
    // Second alone were awaited, the test could not tell a late change from an early one.
    ASSERT_TRUE(Eventually([&] { return first.Caption() == Caption("First"); })) << first.Caption();
    ASSERT_TRUE(Eventually([&] { return first.Caption() == Caption("Second"); }))
        << first.Caption();
    // The source tab is now in front, but it is not saved. The session must therefore have two
    // tabs, with the page the source belongs to as the front one, at index 1.
    first.Keys("ctrl+u");
    ASSERT_TRUE(Eventually([&] { return first.Caption() == Caption("源代码：Second"); }))
        << first.Caption();
    EXPECT_EQ(first.Terminate(), 0);
  }
  const SavedSession saved = OnlySavedSession();
  EXPECT_TRUE(saved.endedCleanly);
  ASSERT_EQ(saved.tabs.size(), 2u) << "a page's source is this run's alone";
  EXPECT_EQ(saved.tabs[1].title, "Second");
  EXPECT_NE(saved.tabs[1].history.find("Second"), std::string::npos)
      << "the history's entry has the page's title as it is now";
  EXPECT_EQ(saved.front, 1);
  LiveProgram live({});
  live.Run([&] {
    Gtk::Widget* button = BarButton(live);
    ASSERT_NE(button, nullptr) << "no restore bar";
    EXPECT_EQ(BarText(live), "恢复上次的 2 个选项卡") << "ended as a normal close ends";
    ClickCentre(*button);
    ASSERT_TRUE(WaitFor([&] { return PageTabs(live) == 2; }));
    EXPECT_TRUE(live.WaitForTitle(live.Box(2), "Second"));
    EXPECT_EQ(U8(live.Look().TabCaption(Strip(live), 0)), "Page A             ");
  });
}

TEST_F(SessionE2e, TwoCopiesKeepASessionEachAndTheNextStartOffersTheOneThatEndedLast) {
  PageServer server;
  {
    // The copies have different numbers of tabs, two and one, so the number on the bar tells which
    // session is offered.
    ChildProgram a({server.Url("/a.html"), server.Url("/link.html")});
    ChildProgram b({server.Url("/b.html")});
    ASSERT_TRUE(Eventually([&] { return a.Caption() == Caption("Link page"); })) << a.Caption();
    ASSERT_TRUE(Eventually([&] { return b.Caption() == Caption("Page B"); })) << b.Caption();
    // Both files must exist before either copy ends, which shows that neither copy overwrites the
    // other's session while both run.
    ASSERT_TRUE(Eventually([] { return SessionFiles().size() == 2; })) << "one each";
    EXPECT_EQ(b.Close(), 0);
    // Keeps the two endings well apart, so that it is clear which copy ended last.
    usleep(1500 * 1000);  // a goes on keeping its own
    EXPECT_EQ(a.Close(), 0);
  }
  const std::vector<fs::path> ended = SessionFiles();
  ASSERT_EQ(ended.size(), 2u);
  LiveProgram live({});
  live.Run([&] {
    ASSERT_NE(BarButton(live), nullptr);
    EXPECT_EQ(BarText(live), "恢复上次的 2 个选项卡") << "the copy that ended last";
    ClickCentre(*BarButton(live));
    ASSERT_TRUE(WaitFor([&] { return PageTabs(live) == 2; }));
    EXPECT_TRUE(live.WaitForTitle(live.Box(2), "Link page"));
  });
  // Restored, neither is offered again: what is left is this run's own.
  const std::vector<fs::path> left = SessionFiles();
  // One file remains, and it is neither of the two from before. Restoring the newer session also
  // drops the older one, so it does not come up at a later start.
  ASSERT_EQ(left.size(), 1u);
  EXPECT_NE(left[0], ended[0]);
  EXPECT_NE(left[0], ended[1]);
}

TEST_F(SessionE2e, AStartWithAnAddressShowsNoBarAndTheMenuItemRestoresBehindIt) {
  PageServer server;
  {
    // Here the first run is in the test's own process. The block destroys it before the second is
    // created, and its session is saved by then.
    LiveProgram first({server.Url("/a.html")});
    first.Run([&] {
      ASSERT_TRUE(first.WaitForTitle(first.Box(1), "Page A"));
      OpenAddressInNewTab(first.Prog(), Gb(server.Url("/b.html")));
      ASSERT_TRUE(first.WaitForTitle(first.Box(2), "Page B"));
    });
  }
  EXPECT_EQ(OnlySavedSession().tabs.size(), 2u);
  LiveProgram live({server.Url("/dark.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Dark"));
    // Waits one second instead of the default ten, because the bar is expected not to appear and
    // the full time would be spent on each pass.
    EXPECT_EQ(BarButton(live, "RestoreButton", 1000), nullptr);
    ChooseMenuItem(mw8::菜单, mw8::菜单恢复上次的选项卡);
    ASSERT_TRUE(WaitFor([&] { return PageTabs(live) == 3; }));
    // Dark keeps index 0 and the restored tabs take 1 and 2. Page B was in front when the session
    // was saved, so index 2 is now current and Page A stays asleep.
    EXPECT_EQ(live.P().strips.CurrentTab(Strip(live)), 2);
    EXPECT_TRUE(live.WaitForTitle(live.Box(3), "Page B"));
    EXPECT_EQ(U8(live.P().boxes.Title(live.Box(1))), "Dark") << "the tab in use stays first";
    EXPECT_TRUE(live.P().sleep.Asleep(live.Box(2)));
  });
}

TEST_F(SessionE2e, CtrlShiftTAndTheMenuItemBringBackTheLastClosedTabWithItsHistory) {
  PageServer server;
  LiveProgram live({server.Url("/a.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
    OpenAddressInNewTab(live.Prog(), Gb(server.Url("/b.html")));
    ASSERT_TRUE(live.WaitForTitle(live.Box(2), "Page B"));
    // Loads a second page in the same tab, so that the tab has something to go back to once it is
    // closed and reopened.
    live.P().boxes.SetAddress(live.Box(2), Gb(server.Url("/find.html")));
    ASSERT_TRUE(live.WaitForTitle(live.Box(2), "Find page"));
    OpenAddressInNewTab(live.Prog(), Gb(server.Url("/dark.html")));
    ASSERT_TRUE(live.WaitForTitle(live.Box(3), "Dark"));
    // The middle tab is the one closed, because reopening it at index 1 differs from adding it at
    // the end. Dark moves down to the second place and must be third again afterwards.
    Xdo("key --clearmodifiers ctrl+2");
    ASSERT_TRUE(WaitFor([&] { return live.P().strips.CurrentTab(Strip(live)) == 1; }));
    Xdo("key --clearmodifiers ctrl+w");
    ASSERT_TRUE(WaitFor([&] { return PageTabs(live) == 2; }));
    Xdo("key --clearmodifiers ctrl+shift+t");
    ASSERT_TRUE(WaitFor([&] { return PageTabs(live) == 3; }));
    EXPECT_EQ(live.P().strips.CurrentTab(Strip(live)), 1) << "at its old place";
    EXPECT_TRUE(live.WaitForTitle(live.Box(2), "Find page"));
    EXPECT_EQ(U8(live.P().boxes.Title(live.Box(3))), "Dark");
    // Going back leaves Find page ahead of Page B in the history. The tab is closed in that state,
    // so the second reopening has to bring back the forward part too.
    live.P().boxes.Act(live.Box(2), BrowseAction::Back);
    ASSERT_TRUE(live.WaitForTitle(live.Box(2), "Page B"));
    Xdo("key --clearmodifiers ctrl+w");
    ASSERT_TRUE(WaitFor([&] { return PageTabs(live) == 2; }));
    ChooseMenuItem(mw8::菜单, mw8::菜单重新打开关闭的选项卡);
    ASSERT_TRUE(WaitFor([&] { return PageTabs(live) == 3; }));
    EXPECT_TRUE(live.WaitForTitle(live.Box(2), "Page B"));
    live.P().boxes.Act(live.Box(2), BrowseAction::Forward);
    EXPECT_TRUE(live.WaitForTitle(live.Box(2), "Find page")) << "its forward history too";
  });
}

TEST_F(SessionE2e, ClearingBrowsingDataForgetsTheSavedSessionAndTheClosedTabs) {
  PageServer server;
  {
    LiveProgram first({server.Url("/a.html")});
    first.Run([&] { ASSERT_TRUE(first.WaitForTitle(first.Box(1), "Page A")); });
  }
  const std::vector<fs::path> before = SessionFiles();
  ASSERT_EQ(before.size(), 1u);
  LiveProgram live({});
  live.Run([&] {
    ASSERT_NE(BarButton(live), nullptr);
    // Opens a tab and closes it again, so that there is a closed tab for the clearing to forget
    // besides the saved session.
    OpenAddressInNewTab(live.Prog(), Gb(server.Url("/b.html")));
    ASSERT_TRUE(live.WaitForTitle(live.Box(2), "Page B"));
    Xdo("key --clearmodifiers ctrl+w");
    ASSERT_TRUE(WaitFor([&] { return PageTabs(live) == 1; }));
    // Both answers are prepared before the menu item is chosen: first the question is confirmed,
    // then the message that follows is collected. One collected message means that the clearing
    // has reported back, and the checks can begin.
    WhenShown("QuestionBox", [](Gtk::Window& box) { ClickCentre(*In(box, "QuestionOK")); });
    auto messages = std::make_shared<std::vector<std::string>>();
    AnswerMessage(messages);
    ChooseMenuItem(mw8::菜单, mw8::菜单清除浏览数据);
    ASSERT_TRUE(WaitFor([&] { return messages->size() == 1; }, 15000));
    EXPECT_FALSE(live.P().sessions.OfferShown(live.Main("")));
    EXPECT_FALSE(fs::exists(before[0])) << "the saved session is gone from the profile";
    Xdo("key --clearmodifiers ctrl+shift+t");
    // Gives the shortcut half a second to act, since a tab count read at once would be 1 whether
    // or not a tab was about to return.
    Pump(500);
    EXPECT_EQ(PageTabs(live), 1) << "no closed tab to bring back";
  });
  EXPECT_TRUE(SessionFiles().empty()) << "the tabs page alone leaves nothing to offer";
}

TEST_F(SessionE2e, ASavedSessionThatIsCutForeignOrNewerIsPassedOverWithOneLine) {
  SavedSession s;
  s.tabs = {{"http://127.0.0.1:9/x", "X", ""}};
  s.endedCleanly = true;
  // The bad files are made from a session the program could read, so each fails for one reason.
  // Removing the last nine bytes cuts it short, and changing the version makes it look newer.
  const std::string whole = ComposeSession(s);
  std::string newer = whole;
  // Both texts are nine characters long, so the replacement leaves the length and position of
  // everything else unchanged.
  newer.replace(newer.find("version 1"), 9, "version 2");
  const struct {
    std::string bytes;
    std::string line;
  } cases[] = {
      {whole.substr(0, whole.size() - 9), "KIVO浏览器M1：上次的会话文件不完整，已忽略。"},
      {"[网址配置]\r\n主页=\r\n", "KIVO浏览器M1：上次的会话文件不是本程序保存的，已忽略。"},
      {newer, "KIVO浏览器M1：上次的会话来自更新的版本，无法读取，已忽略。"},
  };
  for (const auto& c : cases) {
    // Clears what the previous case's run may have saved, so that the file written here is the one
    // session found at the start.
    fs::remove_all(SessionFolder());
    fs::create_directories(SessionFolder());
    std::ofstream(SessionFolder() / "1-1.session", std::ios::binary) << c.bytes;
    char errors[] = "/tmp/kivo-session-stderr-XXXXXX";
    const int file = mkstemp(errors);
    ASSERT_GE(file, 0);
    // Flushes first, so that text still buffered goes to the real stderr. Descriptor 2 then points
    // to the temporary file, and the duplicate is kept to put it back afterwards.
    fflush(stderr);
    const int saved = dup(2);
    dup2(file, 2);
    {
      // The program is created and destroyed inside the block, so what it writes to stderr from
      // start to end goes to the file.
      LiveProgram live({});
      live.Run([&] {
        EXPECT_EQ(BarButton(live, "RestoreButton", 1000), nullptr) << c.line;
        Gtk::Widget* item = live.Widget(mw8::菜单恢复上次的选项卡);
        EXPECT_TRUE(item == nullptr || !item->get_visible()) << c.line;
      });
    }
    // Flushed before descriptor 2 is put back, or buffered text would go to the real stderr and be
    // missing from the file.
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(file);
    const std::string said = ReadFile(errors);
    unlink(errors);
    // The line break is part of the search, so the message has to end its line. A count of exactly
    // one rules out both silence and a repeated message.
    EXPECT_EQ(Count(said, c.line + "\n"), 1u) << said;
  }
}

}  // namespace
}  // namespace kivo::test
