// The address bar's suggestion list: its rows as the user types, the marked words, the keys
// that move in it, choosing a row, forgetting a page; and the back and forward buttons' lists.
#include "nav/Suggest.h"
#include "tests/support/ProgramFixture.h"
#include "ui/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw = ui::MainWindow;

constexpr int kUp = 38, kDown = 40, kEscape = 27, kDelete = 46, kShift = 2;

class SuggestTest : public ProgramTest {
 protected:
  void SetUp() override {
    Start({"http://127.0.0.1/start"});
    fake.PageLoaded(Ref(mw::超文本浏览框1), "http://127.0.0.1/start", "起点");
  }
  // The user's typing: the new text, then the change the edit box reports.
  void Type(const std::string& text) {
    fake.windows.SetText(Ref(mw::编辑框1), text);
    fake.Fire(Ref(mw::编辑框1), Event::TextChanged);
  }
  void Key(int code, int modifiers = 0) {
    EventArgs e;
    e.keyCode = code;
    e.modifiers = modifiers;
    fake.Fire(Ref(""), Event::KeyPressed, e);
  }
  void Enter() {
    EventArgs e;
    e.keyCode = 13;
    fake.Fire(Ref(mw::编辑框1), Event::KeyReleased, e);
  }
  void Visit(const std::string& address, const std::string& title, int times = 1,
             long long at = 1'800'000'000) {
    fake.historyStore.nowSeconds = at;
    for (int i = 0; i < times; ++i) fake.historyStore.RecordVisit(address, title, "");
  }
  const std::vector<SuggestionRow>& Rows() { return Main(mw::编辑框1).suggestions; }
  std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (const SuggestionRow& r : Rows()) {
      std::string t;
      for (const std::string& piece : r.title) t += piece;
      titles.push_back(t);
    }
    return titles;
  }
  int Chosen() { return fake.suggestions.ChosenSuggestion(Ref(mw::编辑框1)); }
};

TEST_F(SuggestTest, TheFirstRowIsWhatTheTypedTextGoesToAndPagesHoldingEveryWordFollow) {
  Visit("http://docs.example/dataclasses", "Python dataclasses 文档", 3);
  Visit("http://blog.example/python", "Python 博客", 2);
  Visit("http://other.example/", "别的", 5);
  const struct {
    std::string typed;
    std::vector<std::string> titles;
  } cases[] = {
      {"python dataclass", {"搜索“python dataclass”", "Python dataclasses 文档"}},
      {"PYTHON", {"http://PYTHON", "搜索“PYTHON”", "Python dataclasses 文档", "Python 博客"}},
      {"docs.example:80", {"docs.example:80"}},
      {"http://blog", {"http://blog", "Python 博客"}},
      {"nothing-like-it", {"http://nothing-like-it", "搜索“nothing-like-it”"}},
  };
  for (const auto& c : cases) {
    Type(c.typed);
    EXPECT_EQ(Titles(), c.titles) << c.typed;
    EXPECT_EQ(Chosen(), 0) << c.typed;
  }
  // Only spaces, or nothing: no list.
  for (const char* typed : {"", "   ", "　"}) {
    Type(typed);
    EXPECT_TRUE(Rows().empty()) << typed;
    EXPECT_EQ(Chosen(), -1);
  }
}

TEST_F(SuggestTest, AtMostEightRowsTheMostVisitedFirstWithAddressesBeneathAndWordsMarked) {
  for (int i = 1; i <= 12; ++i)
    Visit("http://py" + std::to_string(i) + ".example/", "Py 第" + std::to_string(i) + "页", i);
  Visit("http://untitled.example/py", "", 20);
  Type("py");
  ASSERT_EQ(Rows().size(), kSuggestionRows);
  EXPECT_EQ(Rows()[0].title, (MarkedLine{"http://", "py"}));
  EXPECT_TRUE(Rows()[0].address.empty());
  // A page without a title shows its address in its place.
  EXPECT_EQ(Rows()[2].title, (MarkedLine{"http://untitled.example/", "py"}));
  EXPECT_EQ(Rows()[3].title, (MarkedLine{"", "Py", " 第12页"}));
  EXPECT_EQ(Rows()[3].address, (MarkedLine{"http://", "py", "12.example/"}));
  EXPECT_EQ(Titles()[7], "Py 第8页");
}

TEST(MarkWordsTest, MarksEveryOccurrenceOfAnyWordOnWholeCharacters) {
  const struct {
    std::string text;
    std::vector<std::string> words;
    MarkedLine pieces;
  } cases[] = {
      {"Python Docs", {"py", "DOC"}, {"", "Py", "thon ", "Doc", "s"}},
      {"abcabc", {"bc"}, {"a", "bc", "a", "bc"}},
      {"abcd", {"ab", "abc"}, {"", "abc", "d"}},  // the longest word that fits
      {"abab", {"ab", "ba"}, {"", "abab"}},       // words back to back make one piece
      {"百度一下", {"度一"}, {"百", "度一", "下"}},
      {"乨x", {"dx"}, {"乨x"}},  // 乨's second byte reads as "d": no word starts inside it
      // A word cut from the typed text at a stray lead byte ends inside the title's character.
      {"b\xA2"
       "c",
       {"b\xA2"},
       {"b\xA2"
        "c"}},
      {"", {"a"}, {""}},
      {"abc", {}, {"abc"}},
  };
  for (const auto& c : cases) EXPECT_EQ(MarkWords(c.text, c.words), c.pieces) << c.text;
}

TEST(WordsOfTest, SplitsAtSpacesAndFullWidthSpaces) {
  EXPECT_EQ(WordsOf("  a  b　中文　"), (std::vector<std::string>{"a", "b", "中文"}));
  EXPECT_TRUE(WordsOf(" 　 ").empty());
  EXPECT_EQ(WordsOf("a\tb"), std::vector<std::string>{"a\tb"});
}

TEST_F(SuggestTest, UpAndDownChooseEnterGoesToTheChosenRowAndEscClosesTheList) {
  Visit("http://a.example/one", "one page");
  Visit("http://a.example/two", "two page");
  Type("page");
  ASSERT_EQ(Rows().size(), 4u);  // http://page, the search, two pages
  Key(kDown);
  EXPECT_TRUE(fake.consumed);
  Key(kDown);
  EXPECT_EQ(Chosen(), 2);
  Key(kUp);
  Key(kUp);
  Key(kUp);  // round to the last
  EXPECT_EQ(Chosen(), 3);
  const std::string chosen =
      Titles()[3] == "one page" ? "http://a.example/one" : "http://a.example/two";
  Enter();
  EXPECT_EQ(Main(mw::超文本浏览框1).addressAsked, chosen);
  EXPECT_EQ(Main(mw::编辑框1).text, chosen);
  EXPECT_EQ(fake.focused, Ref(mw::超文本浏览框1));
  EXPECT_EQ(Chosen(), -1);

  // Esc closes the list and keeps the text; the next Esc is the page's again.
  Type("page");
  Key(kDown);
  Key(kEscape);
  EXPECT_TRUE(fake.consumed);
  EXPECT_EQ(Chosen(), -1);
  EXPECT_EQ(Main(mw::编辑框1).text, "page");
  fake.log.clear();
  Enter();  // the list is closed: the typed text goes
  EXPECT_EQ(Main(mw::超文本浏览框1).addressAsked, "http://page");
}

TEST_F(SuggestTest, TheSearchRowOfOneWordSearchesAndAClickGoesToItsRow) {
  Type("python");
  Key(kDown);
  Enter();
  EXPECT_EQ(Main(mw::超文本浏览框1).addressAsked, "https://www.baidu.com/s?wd=python");

  Visit("http://b.example/python", "Python");
  Type("python");
  EventArgs click;
  click.index = 2;
  fake.Fire(Ref(mw::编辑框1), Event::SuggestionClicked, click);
  EXPECT_EQ(Main(mw::超文本浏览框1).addressAsked, "http://b.example/python");
  EXPECT_EQ(Chosen(), -1);
}

TEST_F(SuggestTest, ShiftDeleteForgetsTheChosenPageAndNothingElse) {
  Visit("http://a.example/keep", "keep page", 2);
  Visit("http://a.example/drop", "drop page", 1);
  Type("page");
  Key(kDown);
  Key(kDelete, kShift);  // the search row: no page to forget
  EXPECT_FALSE(fake.consumed);
  EXPECT_EQ(fake.historyStore.entries.size(), 2u);
  Key(kDown);
  Key(kDown);
  ASSERT_EQ(Titles()[3], "drop page");
  Key(kDelete, kShift);
  EXPECT_TRUE(fake.consumed);
  ASSERT_EQ(fake.historyStore.entries.size(), 1u);
  EXPECT_EQ(fake.historyStore.entries[0].address, "http://a.example/keep");
  EXPECT_EQ(Titles(), (std::vector<std::string>{"http://page", "搜索“page”", "keep page"}));
  EXPECT_EQ(Chosen(), 2);
}

TEST_F(SuggestTest, NothingIsSuggestedForTheProgramsOwnTextAndLeavingTheBarClosesTheList) {
  Visit("http://127.0.0.1/start", "起点");
  // The page's address, as a load writes it.
  fake.PageLoaded(Ref(mw::超文本浏览框1), "http://127.0.0.1/start", "起点");
  fake.Fire(Ref(mw::编辑框1), Event::TextChanged);
  EXPECT_TRUE(Rows().empty());

  Type("start");
  EXPECT_FALSE(Rows().empty());
  fake.windows.Focus(Ref(mw::编辑框1));
  fake.windows.Focus(Ref(mw::超文本浏览框1));
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(Chosen(), -1);
  // Keys are the page's again.
  Key(kDown);
  EXPECT_FALSE(fake.consumed);
}

TEST_F(SuggestTest, TheBookmarkHoldingEveryWordIsSuggested) {
  fake.ini.IniWrite(fake.runDirectory + "/Collection.ini", "收藏夹配置", "收藏网址",
                    "http://mark.example/daily");
  Visit("http://news.example/daily", "daily news", 9);
  Type("daily");
  EXPECT_EQ(Titles(),
            (std::vector<std::string>{"http://daily", "搜索“daily”", "收藏的网页", "daily news"}));
  Type("weekly");
  EXPECT_EQ(Rows().size(), 2u);
}

// The back and forward buttons list the current tab's pages; choosing one goes there.
TEST_F(SuggestTest, TheBackAndForwardListsAreTheCurrentTabsAndGoWhereChosen) {
  FakeControl& box = Main(mw::超文本浏览框1);
  box.backList = {{"第二页", "http://127.0.0.1/2"}, {"", "http://127.0.0.1/1"}};
  box.forwardList = {{"第四页", "http://127.0.0.1/4"}};
  fake.Fire(Ref(mw::图形按钮4), Event::MenuAsked);
  EXPECT_EQ(Main(mw::图形按钮4).menuItems,
            (std::vector<std::string>{"第二页", "http://127.0.0.1/1"}));
  fake.Fire(Ref(mw::图形按钮5), Event::MenuAsked);
  EXPECT_EQ(Main(mw::图形按钮5).menuItems, std::vector<std::string>{"第四页"});

  fake.log.clear();
  EventArgs chosen;
  chosen.index = 1;
  fake.Fire(Ref(mw::图形按钮4), Event::MenuChosen, chosen);
  EXPECT_EQ(fake.log, std::vector<std::string>{"GoBackForward 超文本浏览框1 -2"});
  EXPECT_EQ(box.address, "http://127.0.0.1/1");
  fake.Fire(Ref(mw::图形按钮5), Event::MenuChosen, chosen);  // forward two: where it was
  EXPECT_EQ(box.address, "http://127.0.0.1/start");
  EXPECT_EQ(box.backList.size(), 2u);

  // Nothing back from the first page: no menu.
  box.backList.clear();
  Main(mw::图形按钮4).menuItems.clear();
  fake.Fire(Ref(mw::图形按钮4), Event::MenuAsked);
  EXPECT_TRUE(Main(mw::图形按钮4).menuItems.empty());
}

}  // namespace
}  // namespace kivo::test
