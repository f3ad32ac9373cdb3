// Page events: captions cut or padded to 19 bytes, tooltips, site icons, address and status bar.
#include "tabs/PageEvents.h"

#include <functional>

#include "tests/support/ProgramFixture.h"
#include "ui/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw = ui::MainWindow;

const std::string kPng = "\x89PNG\r\n\x1a\n-icon-bytes";

TEST(TabCaptionTest, PaddedOrCutToNineteenBytes) {
  const struct {
    std::string title, caption;
  } cases[] = {
      {"", std::string(19, ' ')},
      {"abc", "abc" + std::string(16, ' ')},
      {"1234567890123456789", "1234567890123456789"},
      {"12345678901234567890", "1234567890123456789..."},
      {"一二三四五六七八九十", "一二三四五六七八九..."},  // 20 bytes; 十 would be split
      {"a一二三四五六七八九十", "a一二三四五六七八九..."},
  };
  for (const auto& c : cases) EXPECT_EQ(TabCaptionFor(c.title), c.caption) << c.title;
  EXPECT_EQ(PadCaption(19), "");
  EXPECT_EQ(PadCaption(25), "");
}

class PageEventsTest : public ProgramTest {
 protected:
  void SetUp() override { Start(); }
  FakeTab& Tab(int i) { return Main(mw::高级选择夹1).tabs[static_cast<size_t>(i)]; }
  ComponentRef Box(int k) { return program.globals.BrowserList.Element(k); }
};

TEST_F(PageEventsTest, TitleEventFollowsThePageInFront) {
  fake.httpReplies["http://s.example/dir/favicon.ico"] = kPng;
  fake.PageLoaded(Box(1), "http://s.example/dir/", "站点");
  EXPECT_EQ(Main("").text, "站点 - KIVO浏览器M1");
  EXPECT_EQ(Tab(0).caption, "站点" + std::string(15, ' '));
  EXPECT_EQ(Tab(0).tooltip, "站点\r\nhttp://s.example/dir/");
  EXPECT_EQ(fake.httpRequests.back(), "http://s.example/dir/favicon.ico");  // in the directory
  EXPECT_EQ(Tab(0).image, 2);  // appended after the two designed images
  EXPECT_EQ(Main(mw::编辑框1).text, "http://s.example/dir/");
  fake.PageLoaded(Box(1), "http://s.example/dir/", "站点");
  EXPECT_EQ(Tab(0).image, 2);  // the same icon again is the image it already has
  fake.httpReplies["http://s.example/dir/favicon.ico"] = kPng + "other";
  fake.PageLoaded(Box(1), "http://s.example/dir/", "站点");
  EXPECT_EQ(Tab(0).image, 3);  // another icon is appended
}

TEST_F(PageEventsTest, IconRulesTable) {
  const struct {
    std::string address, body;
    int image;
    bool asked;
  } cases[] = {
      {"http://a.example/file.html", kPng, 0, false},
      {"http://b.example/", "", 0, true},
      {"http://c.example/", "<html><body>404</body></html>", 0, true},
      {"http://d.example/", "<HTML>404 NOT FOUND</HTML>", 0, true},  // accepted, undecodable
      {"http://e.example/", std::string("\0\0\1\0ico", 7), 2, true},
  };
  for (const auto& c : cases) {
    fake.httpReplies[c.address + "favicon.ico"] = c.body;
    const size_t before = fake.httpRequests.size();
    fake.PageLoaded(Box(1), c.address, "t");
    EXPECT_EQ(Tab(0).image, c.image) << c.address;
    EXPECT_EQ(fake.httpRequests.size() > before, c.asked) << c.address;
  }
}

TEST_F(PageEventsTest, BackgroundPageWritesOnlyItsOwnTab) {
  fake.ChooseTab(1);
  fake.PageLoaded(Box(2), "http://front.example/", "前台");
  fake.windows.SetText(Ref(mw::编辑框1), "typing");
  fake.PageLoaded(Box(1), "http://back.example/", "后台");
  EXPECT_EQ(Tab(0).caption, "后台" + std::string(15, ' '));
  EXPECT_EQ(Tab(0).tooltip, "后台\r\nhttp://back.example/");
  EXPECT_EQ(Tab(1).caption, "前台" + std::string(15, ' '));
  EXPECT_EQ(Main("").text, "前台 - KIVO浏览器M1");
  EXPECT_EQ(Main(mw::编辑框1).text, "typing");
}

TEST_F(PageEventsTest, AboutTabsTitleFocusesTheAddressBarSelected) {
  fake.windows.Focus(Box(1));
  fake.PageLoaded(Box(1), "about:Tabs", "");
  EXPECT_EQ(Tab(0).caption, std::string(19, ' '));
  EXPECT_EQ(Tab(0).tooltip, "\r\nabout:Tabs");
  EXPECT_EQ(Main("").text, " - KIVO浏览器M1");
  EXPECT_EQ(fake.focused, Ref(mw::编辑框1));
  EXPECT_EQ(Main(mw::编辑框1).selLength, 10);
  fake.windows.Focus(Box(1));
  fake.PageLoaded(Box(1), "http://x.example/a", "x");
  EXPECT_EQ(fake.focused, Box(1));  // other pages leave the focus where it is
}

TEST_F(PageEventsTest, ALateTitleEventLeavesWhatTheUserIsTyping) {
  fake.ChooseTab(1);  // the new tab's address bar shows "about:Tabs", selected
  Main(mw::编辑框1).text = "http://127.0.0.1:8";  // the user has begun typing over it
  fake.PageLoaded(Box(2), "about:Tabs", "");
  EXPECT_EQ(Main(mw::编辑框1).text, "http://127.0.0.1:8");
  EXPECT_EQ(Tab(1).caption, std::string(19, ' '));  // the tab still follows its page
  TypeAndEnter("http://127.0.0.1:8000/");
  fake.PageLoaded(Box(2), "http://127.0.0.1:8000/", "loaded");
  EXPECT_EQ(Main(mw::编辑框1).text, "http://127.0.0.1:8000/");  // after go, pages write it again
}

// The user typed into the bar and then went elsewhere: the next page event writes the bar.
TEST_F(PageEventsTest, AnAbandonedEditOfTheAddressBarIsWrittenOverByTheNextPage) {
  fake.ini.IniWrite(fake.runDirectory + "/Collection.ini", "收藏夹配置", "收藏网址",
                    "mark.example");
  const struct {
    const char* how;
    std::function<void()> leave;
  } cases[] = {
      {"a click into the page", [&] { fake.windows.Focus(Box(1)); }},
      {"back", [&] { Click(mw::图形按钮4); }},
      {"forward", [&] { Click(mw::图形按钮5); }},
      {"refresh", [&] { Click(mw::图形按钮3); }},
      {"home", [&] { Click(mw::图形按钮7); }},
      {"the bookmark", [&] { Click(mw::图形按钮10); }},
  };
  for (const auto& c : cases) {
    fake.PageLoaded(Box(1), "http://s.example/hover/", "悬停");
    fake.windows.Focus(Ref(mw::编辑框1));
    fake.windows.SetText(Ref(mw::编辑框1), "http://s.example/hover/xyz");
    c.leave();
    fake.PageLoaded(Box(1), "http://s.example/hover/target.html", "目标");
    EXPECT_EQ(Main(mw::编辑框1).text, "http://s.example/hover/target.html") << c.how;
  }
  // Back in the bar and typing again: protected again, until the user leaves once more.
  fake.windows.Focus(Ref(mw::编辑框1));
  fake.windows.SetText(Ref(mw::编辑框1), "again");
  fake.PageLoaded(Box(1), "http://s.example/late", "迟");
  EXPECT_EQ(Main(mw::编辑框1).text, "again");
  Click(mw::图形按钮2);  // stop goes nowhere: what is typed stays
  fake.PageLoaded(Box(1), "http://s.example/late", "迟");
  EXPECT_EQ(Main(mw::编辑框1).text, "again");
}

// A page that brings no title (a PDF, a picture, a video or a text file opened by itself) is
// called by its address in the window caption, its tab's caption and its tooltip.
TEST_F(PageEventsTest, APageWithoutATitleIsCalledByItsAddress) {
  const struct {
    std::string address, title, name, caption;
  } cases[] = {
      {"http://s.example/docs/report.pdf", "", "report.pdf", "report.pdf" + std::string(9, ' ')},
      {"http://s.example/media/clip.webm?t=3#later", "", "clip.webm",
       "clip.webm" + std::string(10, ' ')},
      {"http://s.example/%E6%8A%A5%E5%91%8A.txt", "", "报告.txt",
       "报告.txt" + std::string(11, ' ')},
      {"http://s.example/%B1%A8%B8%E6.txt", "", "报告.txt", "报告.txt" + std::string(11, ' ')},
      {"http://s.example/%E5%B9%B4%E5%BA%A6%E6%8A%A5%E5%91%8A%E7%AC%AC%E4%B8%80%E9%83%A8%E5%88%86"
       ".pdf",
       "", "年度报告第一部分.pdf", "年度报告第一部分.pd..."},
      {"http://s.example:8080/", "", "s.example", "s.example" + std::string(10, ' ')},
      {"http://s.example/dir/", "", "dir", "dir" + std::string(16, ' ')},
      {"file:///tmp/notes.txt", "", "notes.txt", "notes.txt" + std::string(10, ' ')},
      {"http://s.example/report.pdf", "年报", "年报", "年报" + std::string(15, ' ')},
      {"about:Tabs", "", "", std::string(19, ' ')},  // a new tab's empty page stays unnamed
  };
  for (const auto& c : cases) {
    fake.PageLoaded(Box(1), c.address, c.title);
    EXPECT_EQ(Main("").text, c.name + " - KIVO浏览器M1") << c.address;
    EXPECT_EQ(Tab(0).caption, c.caption) << c.address;
    EXPECT_EQ(Tab(0).tooltip, c.name + "\r\n" + c.address) << c.address;
    EXPECT_EQ(Main(mw::编辑框1).text, c.address) << c.address;
  }
}

TEST_F(PageEventsTest, AnUntitledPageShownAgainIsNamedUnlessItIsStillLoading) {
  fake.PageLoaded(Box(1), "http://s.example/docs/report.pdf", "");
  fake.ChooseTab(1);
  EXPECT_EQ(Main("").text, " - KIVO浏览器M1");  // the new tab's "about:Tabs"
  fake.ChooseTab(0);
  EXPECT_EQ(Main("").text, "report.pdf - KIVO浏览器M1");
  fake.LoadStarts(Box(1), "http://s.example/docs/next.pdf");  // no title yet, rather than none
  fake.ChooseTab(1);
  fake.ChooseTab(0);
  EXPECT_EQ(Main("").text, " - KIVO浏览器M1");
}

// pushState, a #fragment, back between them: the bar and the tooltip follow the page; its
// caption, icon and the focus stay, and what the user is typing stays.
TEST_F(PageEventsTest, APageMovingWithinItselfTakesTheAddressBarAndTooltipAlong) {
  fake.httpReplies["http://s.example/app/favicon.ico"] = kPng;
  fake.PageLoaded(Box(1), "http://s.example/app/", "应用");
  const size_t asked = fake.httpRequests.size();
  fake.windows.Focus(Box(1));
  for (const std::string address :
       {"http://s.example/app/deep/link?id=1", "http://s.example/app/deep/link?id=1#part2",
        "http://s.example/app/"}) {
    fake.PageMoves(Box(1), address);
    EXPECT_EQ(Main(mw::编辑框1).text, address);
    EXPECT_EQ(Tab(0).tooltip, "应用\r\n" + address);
    EXPECT_EQ(Tab(0).caption, "应用" + std::string(15, ' '));
    EXPECT_EQ(Main("").text, "应用 - KIVO浏览器M1");
  }
  EXPECT_EQ(fake.httpRequests.size(), asked);  // the icon is not asked for again
  EXPECT_EQ(Tab(0).image, 2);
  EXPECT_EQ(fake.focused, Box(1));

  fake.windows.Focus(Ref(mw::编辑框1));
  fake.windows.SetText(Ref(mw::编辑框1), "http://typ");
  fake.PageMoves(Box(1), "http://s.example/app/#/2");
  EXPECT_EQ(Main(mw::编辑框1).text, "http://typ");
  EXPECT_EQ(Tab(0).tooltip, "应用\r\nhttp://s.example/app/#/2");
  fake.windows.Focus(Box(1));  // the edit left for the page: the next move writes the bar
  fake.PageMoves(Box(1), "http://s.example/app/#/3");
  EXPECT_EQ(Main(mw::编辑框1).text, "http://s.example/app/#/3");

  fake.ChooseTab(1);  // behind another tab, the page moves its own tab only
  fake.PageMoves(Box(1), "http://s.example/app/#/4");
  EXPECT_EQ(Tab(0).tooltip, "应用\r\nhttp://s.example/app/#/4");
  EXPECT_EQ(Main(mw::编辑框1).text, "about:Tabs");
  EXPECT_EQ(Main("").text, " - KIVO浏览器M1");
}

TEST_F(PageEventsTest, StatusBarShowsTheLoadOfThePageInFront) {
  const struct {
    std::function<void()> step;
    std::string status;
  } steps[] = {
      {[&] { fake.LoadStarts(Box(1), "http://s.example/slow"); },
       "正在打开网页 http://s.example/slow…"},
      {[&] { fake.LoadProgresses(Box(1), 45); }, "正在打开网页 http://s.example/slow…（45%）"},
      {[&] {
         Main(mw::超文本浏览框1).statusText = "http://link.example/";
         fake.Fire(Box(1), Event::StatusTextChanged);
       },
       "http://link.example/"},
      {[&] { fake.LoadProgresses(Box(1), 80); }, "http://link.example/"},  // the link first
      {[&] {
         Main(mw::超文本浏览框1).statusText = "";
         fake.Fire(Box(1), Event::StatusTextChanged);
       },
       "正在打开网页 http://s.example/slow…（80%）"},
      {[&] { fake.LoadEnds(Box(1)); }, "完成"},
      {[&] { fake.LoadStarts(Box(1), "http://gone.example/"); },
       "正在打开网页 http://gone.example/…"},
      {[&] { fake.LoadEnds(Box(1), "无法显示此网页"); }, "无法显示此网页"},
  };
  int i = 0;
  for (const auto& s : steps) {
    s.step();
    EXPECT_EQ(Main(mw::状态条1).text, s.status) << "step " << i++;
  }
}

TEST_F(PageEventsTest, ABackgroundTabLeavesTheStatusBarAndSwitchingShowsTheTabsOwn) {
  fake.LoadStarts(Box(1), "http://one.example/");
  fake.LoadEnds(Box(1));
  fake.ChooseTab(1);  // a new tab on "about:Tabs", which has not loaded yet
  EXPECT_EQ(Main(mw::状态条1).text, "");
  fake.LoadStarts(Box(2), "about:Tabs");
  fake.LoadEnds(Box(2));
  EXPECT_EQ(Main(mw::状态条1).text, "完成");
  fake.LoadStarts(Box(1), "http://one.example/slow");  // the first tab, behind
  fake.LoadProgresses(Box(1), 30);
  Main(mw::超文本浏览框1).statusText = "http://link.example/";
  fake.Fire(Box(1), Event::StatusTextChanged);
  EXPECT_EQ(Main(mw::状态条1).text, "完成");
  Main(mw::超文本浏览框1).statusText = "";
  fake.ChooseTab(0);
  EXPECT_EQ(Main(mw::状态条1).text, "正在打开网页 http://one.example/slow…（30%）");
  fake.ChooseTab(1);
  EXPECT_EQ(Main(mw::状态条1).text, "完成");
}

TEST_F(PageEventsTest, AnEmptyStatusTextOfAPageNeverLoadedClearsTheBar) {
  Main(mw::超文本浏览框1).statusText = "http://link.example/";
  fake.Fire(Box(1), Event::StatusTextChanged);
  EXPECT_EQ(Main(mw::状态条1).text, "http://link.example/");
  Main(mw::超文本浏览框1).statusText = "";
  fake.Fire(Box(1), Event::StatusTextChanged);
  EXPECT_EQ(Main(mw::状态条1).text, "");
}

}  // namespace
}  // namespace kivo::test
