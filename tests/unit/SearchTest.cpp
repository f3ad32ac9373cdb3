// Searching from the address bar: which texts are searched, how the words are written into the
// search address, the stored search address and the 搜索引擎 menu.
#include "tests/support/ProgramFixture.h"
#include "ui/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw = ui::MainWindow;

// The program is already running at a start page before each test body, so the tests change
// settings under a live program. Loaded() reads addressAsked, the address the browse box was told
// to load.
class SearchTest : public ProgramTest {
 protected:
  void SetUp() override { Start({"http://127.0.0.1/start"}); }
  std::string Loaded() { return Main(mw::超文本浏览框1).addressAsked; }
  // Writes past the program straight into the settings file, so a test sees the new address used
  // only if the program reads it again for the next search.
  void StoreTemplate(const std::string& t) {
    fake.ini.IniWrite(fake.runDirectory + "/Set save.ini", "搜索配置", "搜索网址", t);
  }
  // The order is 百度, 必应, 搜狗, and the expected lists below depend on it.
  std::vector<bool> Ticks() {
    return {Main(mw::菜单百度).checked, Main(mw::菜单必应).checked, Main(mw::菜单搜狗).checked};
  }
};

TEST_F(SearchTest, ATextOfWordsWithoutAColonIsSearchedAndAnyOtherIsLoaded) {
  const std::string baidu = "https://www.baidu.com/s?wd=";
  // A search needs a space, ASCII or full-width, and no colon. A tab does not count, so "a\tb" is
  // loaded as an address. Letters, digits and "-._~" pass unescaped, while "%" itself becomes
  // "%25", so "f%g" arrives as "f%25g".
  const struct {
    std::string typed, loaded;
  } cases[] = {
      {"python dataclass", baidu + "python%20dataclass"},
      {" lead", baidu + "%20lead"},
      {"a+b c&d=e#f%g/?", baidu + "a%2Bb%20c%26d%3De%23f%25g%2F%3F"},
      {"Aa-._~ 09", baidu + "Aa-._~%2009"},
      // Characters beyond ASCII stay whole: the browse box writes them as UTF-8 escapes.
      {"中文 搜索", baidu + "中文%20搜索"},
      {"中文　网址", baidu + "中文　网址"},  // the full-width space
      {"python", "http://python"},           // one word may name a host
      {"intranet-host", "http://intranet-host"},
      {"a\tb", "http://a\tb"},
      {"host:8080 x", "host:8080 x"},
      {"http://a.example/?q=a b", "http://a.example/?q=a b"},
  };
  // One program serves all the cases, so each load replaces the one before it in the same tab.
  for (const auto& c : cases) {
    TypeAndEnter(c.typed);
    EXPECT_EQ(Loaded(), c.loaded) << c.typed;
    EXPECT_EQ(Main(mw::编辑框1).text, c.loaded) << c.typed;
    EXPECT_EQ(fake.focused, Ref(mw::超文本浏览框1));
  }
}

TEST_F(SearchTest, TheStoredSearchAddressIsUsedWhenItHoldsTheWordsPlace) {
  // Both places must be filled, not just the first.
  StoreTemplate("http://127.0.0.1:9/find?q=%s&again=%s");
  TypeAndEnter("two words");
  EXPECT_EQ(Loaded(), "http://127.0.0.1:9/find?q=two%20words&again=two%20words");
  EXPECT_TRUE(fake.errors.empty());

  // Without "%s" it is ignored, and standard error says why, once.
  StoreTemplate("http://127.0.0.1:9/find?q=");
  TypeAndEnter("two words");
  EXPECT_EQ(Loaded(), "https://www.baidu.com/s?wd=two%20words");
  // The second search with the same unusable address must add no second error, hence the count of
  // one below.
  TypeAndEnter("three more words");
  EXPECT_EQ(Loaded(), "https://www.baidu.com/s?wd=three%20more%20words");
  ASSERT_EQ(fake.errors.size(), 1u);
  EXPECT_NE(fake.errors[0].find("http://127.0.0.1:9/find?q="), std::string::npos);
  EXPECT_NE(fake.errors[0].find("%s"), std::string::npos);
}

TEST_F(SearchTest, TheMenuTicksTheEngineInUseAndStoresTheOneChosen) {
  EXPECT_EQ(Ticks(), (std::vector<bool>{true, false, false}));  // nothing stored: the default
  Click(mw::菜单必应);
  EXPECT_EQ(Ini("Set save.ini", "搜索配置", "搜索网址"), "https://cn.bing.com/search?q=%s");
  EXPECT_EQ(Ticks(), (std::vector<bool>{false, true, false}));
  TypeAndEnter("a b");
  EXPECT_EQ(Loaded(), "https://cn.bing.com/search?q=a%20b");

  // The tick has to follow what is stored: after a refused write 必应 stays ticked, although 搜狗 was
  // the item clicked.
  fake.failIniWrites = true;
  Click(mw::菜单搜狗);
  EXPECT_EQ(fake.messages, std::vector<std::string>{"修改失败：无法写入设置文件。"});
  EXPECT_EQ(Ticks(), (std::vector<bool>{false, true, false}));
  fake.failIniWrites = false;
  Click(mw::菜单搜狗);
  EXPECT_EQ(Ini("Set save.ini", "搜索配置", "搜索网址"), "https://www.sogou.com/web?query=%s");
  EXPECT_EQ(Ticks(), (std::vector<bool>{false, false, true}));
}

// This test builds its own program because SearchTest starts one in SetUp, and here the address
// must be in the file before the start. It holds "%s" but equals none of the three engines'
// addresses.
TEST(SearchStartTest, AHandEditedSearchAddressTicksNoEngine) {
  FakePlatform fake;
  Program program(fake);
  BindAllWindows(program);
  fake.ini.IniWrite(fake.runDirectory + "/Set save.ini", "搜索配置", "搜索网址",
                    "http://127.0.0.1:9/?q=%s");
  fake.Start(mw::kName);
  for (const char* item : {mw::菜单百度, mw::菜单必应, mw::菜单搜狗})
    EXPECT_FALSE(fake.Main(item).checked) << item;
}

}  // namespace
}  // namespace kivo::test
