// The saved session and the closed tabs on the double: the file's format and what reads as
// cut, foreign or newer; what is kept; what a start offers and where 恢复 puts the tabs; the
// tabs brought back by Ctrl+Shift+T; and clearing.
#include "tabs/ClosedTabs.h"
#include "tabs/Session.h"
#include "tabs/SessionFile.h"
#include "tabs/TabSet.h"
#include "tests/support/ProgramFixture.h"
#include "ui/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw = ui::MainWindow;

// Bits of EventArgs::modifiers, joined with |, so Ctrl+Shift is 3.
constexpr int kCtrl = 1, kShift = 2;

// Three tabs that strain the format: a history with a NUL and a 0xff byte, an empty title and an
// empty history. The explicit length 5 is needed because a plain literal would end at its leading
// NUL. The front index counts from 0, so the default 1 means b.example.
SavedSession Sample(bool clean, int front = 1) {
  SavedSession s;
  s.tabs = {{"http://a.example/", "甲页", std::string("\0\1bf\xff", 5)},
            {"http://b.example/x?y=1", "", "history b"},
            {"file:///tmp/c.html", "丙 page", ""}};
  s.front = front;
  s.endedCleanly = clean;
  return s;
}

TEST(SessionFileTest, WhatIsComposedReadsBackWholeAndEveryCutOrChangedByteDoesNot) {
  // The empty session is included: no tabs at all must still compose and read back as Ok.
  for (const SavedSession& s : {Sample(true), Sample(false, 0), SavedSession{}}) {
    const std::string bytes = ComposeSession(s);
    SavedSession read;
    ASSERT_EQ(ParseSession(bytes, read), SessionRead::Ok);
    EXPECT_EQ(read, s);
    // Only the empty text is foreign. A single byte of the file's beginning already reads as cut,
    // so a write broken off early is not mistaken for another program's file.
    for (size_t n = 0; n < bytes.size(); ++n) {
      SavedSession cut;
      EXPECT_EQ(ParseSession(bytes.substr(0, n), cut),
                n == 0 ? SessionRead::Foreign : SessionRead::Cut)
          << "cut at " << n;
    }
    for (size_t at = 0; at < bytes.size(); ++at) {
      // The exclusive-or flips one bit, so every byte really changes; in an ASCII letter it swaps
      // the case. The test asks only for a refusal, not for a particular one.
      std::string changed = bytes;
      changed[at] = static_cast<char>(changed[at] ^ 0x20);
      SavedSession damaged;
      EXPECT_NE(ParseSession(changed, damaged), SessionRead::Ok) << "byte " << at;
    }
  }
}

TEST(SessionFileTest, ForeignAndNewerFilesAreToldApart) {
  const std::string ours = ComposeSession(Sample(true));
  std::string newer = ours;
  // "version 12" begins with "version 1", so the number must be read to its end. The rest of the
  // file is left as it was, and Newer has to be the answer whatever follows the version line.
  newer.replace(newer.find("version 1"), 9, "version 12");
  // With three tabs the front may be 0 to 2, so 2 is the last valid index and 3 is one past it.
  std::string front = ComposeSession(Sample(true, 2));
  front.replace(front.find("front 2"), 7, "front 3");  // past the tabs, checksum aside
  const struct {
    std::string bytes;
    SessionRead read;
  } cases[] = {
      {"[网址配置]\r\n主页=\r\n", SessionRead::Foreign},
      {"KIVO-SESSION\nversion 0\n", SessionRead::Foreign},
      {"KIVO-SESSIONS\n", SessionRead::Foreign},
      {newer, SessionRead::Newer},
      {"KIVO-SESSION\nversion 2\nanything at all", SessionRead::Newer},
      {front, SessionRead::Cut},
      {ours + "x", SessionRead::Cut},
  };
  for (const auto& c : cases) {
    SavedSession s;
    EXPECT_EQ(ParseSession(c.bytes, s), c.read) << c.bytes;
  }
}

// There is no SetUp here: a test that needs a previous session has to put it into the store before
// it calls Start().
class SessionTest : public ProgramTest {
 protected:
  // Boxes count from 1 and tabs on the strip from 0, so while tabs are in order tab k shows Box(k
  // + 1).
  ComponentRef Box(int k) { return program.globals.BrowserList.Element(k); }
  ComponentRef Strip() { return Ref(mw::高级选择夹1); }
  int Tabs() { return fake.strips.TabCount(Strip()); }  // with the trailing tab
  int Current() { return fake.strips.CurrentTab(Strip()); }
  bool MenuOffers() { return Main(mw::菜单恢复上次的选项卡).visible; }
  // The key goes to the window itself, Ref(""), and not to a control in it.
  void Key(int code, int modifiers) {
    EventArgs e;
    e.keyCode = code;
    e.modifiers = modifiers;
    fake.Fire(Ref(""), Event::KeyPressed, e);
  }
  // Pages in tabs 0..n-1, the last one in front.
  void OpenPages(int n) {
    // The first page uses the tab the start made, so n pages leave Tabs() at n + 1, the trailing
    // tab included.
    fake.PageLoaded(Box(1), "http://p0.example/", "页0");
    for (int i = 1; i < n; ++i) {
      OpenAddressInNewTab(program, "http://p" + std::to_string(i) + ".example/");
      fake.PageLoaded(Box(i + 1), "http://p" + std::to_string(i) + ".example/",
                      "页" + std::to_string(i));
    }
  }
  // Makes the store keep the session now and reads back the bytes, so each call also checks that
  // they parse. The ending flag is what comes back as endedCleanly.
  SavedSession Kept(bool ending = false) {
    fake.sessionStore.KeepNow(ending);
    SavedSession s;
    EXPECT_EQ(ParseSession(fake.sessionStore.kept, s), SessionRead::Ok);
    return s;
  }
};

TEST_F(SessionTest, WhatAStartOffers) {
  std::string newer = ComposeSession(Sample(true));
  newer.replace(newer.find("version 1"), 9, "version 2");
  const std::string cut = ComposeSession(Sample(true)).substr(0, 40);
  // The bar needs a readable session with at least one tab and a start without arguments.
  // Arguments suppress only the bar, and the menu item stays. A file that cannot be read offers
  // neither and leaves one line on standard error.
  const struct {
    std::string previous;
    std::vector<std::string> args;
    std::string bar;  // "" for none
    bool menu;
    std::string error;
  } cases[] = {
      {"", {}, "", false, ""},
      {ComposeSession(Sample(true)), {}, "恢复上次的 3 个选项卡", true, ""},
      {ComposeSession(Sample(false)), {}, "上次没有正常关闭。恢复上次的 3 个选项卡？", true, ""},
      {ComposeSession(Sample(true)), {"http://x.example/"}, "", true, ""},
      {ComposeSession(Sample(false)), {"127.0.0.1:8080", "http://x.example/"}, "", true, ""},
      {ComposeSession(SavedSession{}), {}, "", false, ""},
      {cut, {}, "", false, "KIVO浏览器M1：上次的会话文件不完整，已忽略。"},
      {newer, {}, "", false, "KIVO浏览器M1：上次的会话来自更新的版本，无法读取，已忽略。"},
      {"garbage", {}, "", false, "KIVO浏览器M1：上次的会话文件不是本程序保存的，已忽略。"},
  };
  for (const auto& c : cases) {
    // A fresh platform and program for each case, so that no offer or error carries over from the
    // one before.
    FakePlatform f;
    Program p(f);
    BindAllWindows(p);
    f.sessionStore.previous = c.previous;
    f.arguments = c.args;
    f.Start(mw::kName);
    const std::string what = c.previous.substr(0, 30) + (c.args.empty() ? "" : " " + c.args[0]);
    EXPECT_EQ(f.sessionStore.offerText, c.bar) << what;
    EXPECT_EQ(f.Main(mw::菜单恢复上次的选项卡).visible, c.menu) << what;
    EXPECT_EQ(f.errors, c.error.empty() ? std::vector<std::string>{} : std::vector{c.error})
        << what;
    // With two arguments the first tab ends at the second one, whether or not a session is
    // waiting.
    EXPECT_EQ(f.Control(p.globals.BrowserList.Element(1)).address,
              c.args.empty() ? "about:Tabs" : "http://x.example/")
        << "the start itself is as without a session: " << what;
  }
}

TEST_F(SessionTest, RestoreTakesThePlaceOfTheUntouchedTabsPageAndOnlyTheFrontTabLoads) {
  fake.sessionStore.previous = ComposeSession(Sample(true, 1));
  Start();
  // The tabs page is still untouched, so it is replaced: at first two restored tabs plus the
  // trailing one make 3, and with the third restored tab 4.
  fake.sessionStore.AnswerOffer(true);
  // The front tab first, beside the first one in the tabs page's place; the third waits for
  // the front tab's page, and is this run's session already.
  ASSERT_EQ(Tabs(), 3);
  EXPECT_EQ(fake.raised, Box(2));
  // The kept session already lists all three tabs though only two are on the strip, so a run that
  // ends here loses none. It is not clean, because this run has not ended.
  EXPECT_EQ(Kept(), Sample(false, 1));
  // The previous session is given up only after the last tab is placed; the count turns 1 further
  // down.
  EXPECT_EQ(fake.sessionStore.previousForgotten, 0);
  // The end of the front tab's load releases the waiting tab, and the time passed lets it be
  // placed.
  fake.LoadEnds(Box(2));
  fake.PassTime(100);
  ASSERT_EQ(Tabs(), 4);
  EXPECT_EQ(Current(), 1);
  const SavedSession s = Sample(true);
  // All three keep address, title and history, but only the front one loads. The others sleep
  // until they are shown.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(fake.Control(Box(k + 1)).address, s.tabs[static_cast<size_t>(k)].address);
    EXPECT_EQ(fake.sessionStore.HistoryOf(Box(k + 1)), s.tabs[static_cast<size_t>(k)].history)
        << "tab " << k << " keeps its history until shown";
    EXPECT_EQ(Inspect(fake).TabTooltip(Strip(), k), s.tabs[static_cast<size_t>(k)].title + "\r\n" +
                                                        s.tabs[static_cast<size_t>(k)].address);
  }
  EXPECT_EQ(Inspect(fake).TabCaption(Strip(), 0), "甲页               ");
  EXPECT_TRUE(fake.Control(Box(1)).asleep);
  EXPECT_FALSE(fake.Control(Box(2)).asleep) << "the front tab woke";
  EXPECT_TRUE(fake.Control(Box(3)).asleep);
  EXPECT_EQ(fake.raised, Box(2));
  EXPECT_EQ(Main(mw::编辑框1).text, "http://b.example/x?y=1");
  EXPECT_EQ(Main(mw::状态条1).text.find("休眠"), std::string::npos)
      << "a restored tab never slept to save memory: " << Main(mw::状态条1).text;
  EXPECT_FALSE(MenuOffers());
  EXPECT_EQ(fake.sessionStore.previousForgotten, 1);
  // Shown later, a restored tab wakes.
  fake.ChooseTab(2);
  EXPECT_FALSE(fake.Control(Box(3)).asleep);
  // Nothing is offered twice.
  Click(mw::菜单恢复上次的选项卡);
  EXPECT_EQ(Tabs(), 4);
}

TEST_F(SessionTest, RestoreGoesBehindATabInUseAndTheMenuOffersItAfterTheBarWasClosed) {
  fake.sessionStore.previous = ComposeSession(Sample(false, 2));
  Start();
  // A page in the first tab makes it a tab in use, which restoring must leave alone.
  fake.PageLoaded(Box(1), "http://mine.example/", "我的");
  // Closing the bar is not a refusal for good: the menu item stays and the previous session is not
  // forgotten.
  fake.sessionStore.AnswerOffer(false);  // ×
  EXPECT_FALSE(fake.sessionStore.OfferShown(Ref("")));
  EXPECT_EQ(Tabs(), 2);
  EXPECT_TRUE(MenuOffers()) << "for the rest of the run";
  EXPECT_EQ(fake.sessionStore.previousForgotten, 0);
  Click(mw::菜单恢复上次的选项卡);
  ASSERT_EQ(Tabs(), 3);
  EXPECT_EQ(Current(), 1);
  // After 999 the rest still wait, and after 1099 in all they are placed, though no load of the
  // front tab was ever reported.
  fake.PassTime(999);
  EXPECT_EQ(Tabs(), 3) << "the others wait for the front tab's page";
  fake.PassTime(100);  // which never comes: they wait no longer
  // One tab in use, three restored and the trailing one. The saved front 2 moves up by the one tab
  // before it, to 3.
  ASSERT_EQ(Tabs(), 5);
  EXPECT_EQ(fake.Control(Box(1)).address, "http://mine.example/");
  EXPECT_EQ(fake.Control(Box(2)).address, "http://a.example/");
  EXPECT_EQ(fake.Control(Box(4)).address, "file:///tmp/c.html");
  EXPECT_EQ(Current(), 3) << "the tab in front then, behind the one in use";
  EXPECT_FALSE(fake.Control(Box(4)).asleep);
}

TEST_F(SessionTest, ManyRestoredTabsArePlacedAFewAtATimeAndAreKeptAllAlongInTheirPlaces) {
  SavedSession many;
  for (int i = 0; i < 20; ++i) {
    const std::string address = "http://t" + std::to_string(i) + ".example/";
    many.tabs.push_back({address, "标签" + std::to_string(i), "history of " + address});
  }
  // A front in the middle means tabs have to be put in on both sides of it later.
  many.front = 10;
  many.endedCleanly = true;
  fake.sessionStore.previous = ComposeSession(many);
  Start();
  fake.PageLoaded(Box(1), "http://mine.example/", "我的");  // in use: the tabs go behind it
  fake.sessionStore.AnswerOffer(true);
  ASSERT_EQ(Tabs(), 3);
  // What must be kept from the first moment to the last: the user's own tab, then all twenty, with
  // the front moved from 10 to 11 and the run not yet ended.
  SavedSession expected = many;
  expected.endedCleanly = false;
  expected.tabs.insert(expected.tabs.begin(),
                       {"http://mine.example/", "我的", "history of http://mine.example/"});
  expected.front = 11;
  // Only two of these 21 tabs are on the strip yet; the ones still waiting are kept from the saved
  // session, each in its final place.
  EXPECT_EQ(Kept(), expected);
  fake.PageLoaded(Box(2), "http://t10.example/", "标签10");
  fake.LoadEnds(Box(2));
  // Long enough for some of the tabs but not for all. The bounds leave open how many are placed in
  // one step.
  fake.PassTime(50);
  EXPECT_LT(Tabs(), 21) << "not all at once";
  EXPECT_GT(Tabs(), 3);
  EXPECT_EQ(Kept(), expected) << "halfway";
  fake.PassTime(100);
  // 1 + 20 restored + the trailing tab. The front is tab 11 and so Box(12), the only restored box
  // awake in the loop below.
  ASSERT_EQ(Tabs(), 22);
  EXPECT_EQ(Kept(), expected);
  EXPECT_EQ(Current(), 11);
  EXPECT_EQ(fake.raised, Box(12));
  for (int k = 2; k <= 21; ++k) EXPECT_EQ(fake.Control(Box(k)).asleep, k != 12) << k;
  EXPECT_EQ(fake.sessionStore.previousForgotten, 1);
}

TEST_F(SessionTest, TheSessionKeptIsTheUsersTabsInOrderWithTheFrontOneAndHowTheRunEnded) {
  Start();
  // Nothing is written at all, not even a session with no tabs, so the bytes are read directly
  // here; Kept() would fail to parse them.
  fake.sessionStore.KeepNow();
  EXPECT_EQ(fake.sessionStore.kept, "") << "the tabs page alone is nothing to keep";
  OpenPages(4);
  // It stands at index 4, behind p0 to p3, and does not count among the four kept.
  OpenNewTab(program);  // an empty new tab: not kept
  fake.ChooseTab(2);
  SavedSession s = Kept();
  ASSERT_EQ(s.tabs.size(), 4u);
  EXPECT_EQ(s.tabs[3], (SavedTab{"http://p3.example/", "页3", "history of http://p3.example/"}));
  EXPECT_EQ(s.front, 2);
  EXPECT_FALSE(s.endedCleanly);
  // Tab 4 is not kept, so the front falls back to 3. Keeping the raw index would point past the
  // four saved tabs.
  fake.ChooseTab(4);  // the about:Tabs tab: the nearest kept before it is in front
  s = Kept(true);
  EXPECT_EQ(s.front, 3);
  EXPECT_TRUE(s.endedCleanly);
  // A sleeping tab is kept as it went to sleep.
  fake.sessions.SleepWith(Box(2), "http://z.example/", "睡", "saved bytes");
  EXPECT_EQ(Kept().tabs[1], (SavedTab{"http://z.example/", "睡", "saved bytes"}));
  // A page's source lives in this run's memory: a later run could not show it.
  fake.ChooseTab(3);
  Key('U', kCtrl);
  ASSERT_EQ(fake.boxes.Address(program.CurrentBrowseBox()), "view-source:http://p3.example/");
  s = Kept();
  EXPECT_EQ(s.tabs.size(), 4u);
  EXPECT_EQ(s.front, 3) << "the nearest kept before the source tab";
}

TEST_F(SessionTest, ClosedTabsComeBackNewestFirstAtTheirPlaceWithTheirHistory) {
  Start();
  // The strip starts as p0 p1 p2 p3 p4. Closing p2 at 2, p4 at 3 and p1 at 1 leaves p0 p3 and the
  // trailing tab.
  OpenPages(5);
  fake.ChooseTab(2);
  Key('W', kCtrl);  // p2, by key
  EventArgs middle;
  middle.index = 3;
  fake.Fire(Strip(), Event::TabMiddleClicked, middle);  // p4, behind the current tab
  fake.Fire(Box(2), Event::CloseRequested);             // p1, by its page's window.close()
  // Refused, and so not recorded either: the first tab brought back below is p1.
  fake.ChooseTab(0);
  Key('W', kCtrl);  // tab 0 never closes
  ASSERT_EQ(Tabs(), 3);
  // Emptied so that the "Wake" looked for below can only come from the reopening.
  fake.log.clear();
  Key('T', kCtrl | kShift);
  EXPECT_EQ(Tabs(), 4);
  EXPECT_EQ(fake.Control(Box(2)).address, "http://p1.example/");
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(fake.sessionStore.HistoryOf(Box(2)), "history of http://p1.example/");
  EXPECT_NE(std::find(fake.log.begin(), fake.log.end(), "Wake " + fake.NameOf(Box(2))),
            fake.log.end());
  Click(mw::菜单重新打开关闭的选项卡);  // p4 was tab 3 when it closed
  EXPECT_EQ(fake.Control(Box(4)).address, "http://p4.example/");
  EXPECT_EQ(Current(), 3);
  // p2 returns to index 2, which restores the order p0 to p4. Undoing the closings newest first is
  // what makes each remembered index fit again.
  Key('T', kCtrl | kShift);
  EXPECT_EQ(fake.Control(Box(3)).address, "http://p2.example/");
  EXPECT_EQ(Current(), 2);
  Key('T', kCtrl | kShift);  // none left
  EXPECT_EQ(Tabs(), 6);
}

TEST_F(SessionTest, TwentyClosedTabsAreKeptAndTheTabsPageIsNot) {
  Start();
  fake.PageLoaded(Box(1), "http://p0.example/", "页0");
  // Each tab is closed before the next opens, so the page is in Box(2) every time. After 22
  // closings c1 and c2 have dropped out of the twenty kept.
  for (int i = 1; i <= 22; ++i) {
    OpenAddressInNewTab(program, "http://c" + std::to_string(i) + ".example/");
    fake.PageLoaded(Box(2), "http://c" + std::to_string(i) + ".example/", "c");
    CloseCurrentTab(program);
  }
  // Had this tab been recorded, the first reopening would bring it back instead of c22, and c3
  // would have been pushed out.
  OpenNewTab(program);
  CloseCurrentTab(program);  // about:Tabs
  for (int i = 22; i >= 3; --i) {
    ReopenClosedTab(program);
    EXPECT_EQ(fake.Control(program.CurrentBrowseBox()).address,
              "http://c" + std::to_string(i) + ".example/");
  }
  const int tabs = Tabs();
  // The twenty-first reopening finds an empty list and must leave the strip alone.
  ReopenClosedTab(program);
  EXPECT_EQ(Tabs(), tabs) << "the two oldest were let go";
}

TEST_F(SessionTest, ClearingForgetsTheSavedSessionAndTheClosedTabsOnlyOnOk) {
  fake.sessionStore.previous = ComposeSession(Sample(true));
  Start();
  // Gives the clearing both things to forget: the offer still on the bar and p1 in the list of
  // closed tabs.
  OpenPages(2);
  CloseCurrentTab(program);
  // Declining the question must change nothing, so the offer is checked before the same click is
  // confirmed.
  fake.confirmAnswer = false;
  Click(mw::菜单清除浏览数据);
  EXPECT_TRUE(fake.sessionStore.OfferShown(Ref("")));
  EXPECT_EQ(fake.sessionStore.previousForgotten, 0);
  fake.confirmAnswer = true;
  Click(mw::菜单清除浏览数据);
  EXPECT_FALSE(fake.sessionStore.OfferShown(Ref("")));
  EXPECT_FALSE(MenuOffers());
  EXPECT_EQ(fake.sessionStore.previousForgotten, 1);
  // Both ways back are tried after clearing. The two tabs are p0 and the trailing one.
  Key('T', kCtrl | kShift);
  Click(mw::菜单恢复上次的选项卡);
  EXPECT_EQ(Tabs(), 2) << "nothing to bring back";
}

}  // namespace
}  // namespace kivo::test
