// The address bar, the go button, the click-select step and the toolbar commands.
#include "Config.h"
#include "tests/support/ProgramFixture.h"
#include "ui/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw = ui::MainWindow;

class NavigationTest : public ProgramTest {
 protected:
  void SetUp() override {
    Start({"http://127.0.0.1/start"});
    // Starting up loads a page and leaves entries in the log; clearing them lets each test compare
    // only its own calls.
    fake.log.clear();
  }
  FakeControl& FirstBox() { return Main(mw::超文本浏览框1); }
  void Release(Event button = Event::LeftButtonReleased) { fake.Fire(Ref(mw::编辑框1), button); }
};

TEST_F(NavigationTest, GoCompletesOnlyTextsWithoutAColonOrASpace) {
  const struct {
    std::string typed, loaded;
  } cases[] = {
      {"www.example.com", "http://www.example.com"},
      {"", "http://"},
      {"spaced:text x", "spaced:text x"},  // a colon, and a space: as typed
      {"about:Tabs", "about:Tabs"},
      {"localhost:8080", "localhost:8080"},
      {"https://a.example/", "https://a.example/"},
      {"HTTP://A", "HTTP://A"},
      {"中文网址", "http://中文网址"},
  };
  for (const auto& c : cases) {
    TypeAndEnter(c.typed);
    EXPECT_EQ(Main(mw::编辑框1).text, c.loaded) << c.typed;
    EXPECT_EQ(FirstBox().addressAsked, c.loaded);
    EXPECT_EQ(fake.focused, Ref(mw::超文本浏览框1));
  }
}

TEST_F(NavigationTest, EnterGoesWhateverModifiersAndNoOtherKeyDoes) {
  for (int modifiers : {0, 1, 2, 3, 4}) {
    fake.log.clear();
    TypeAndEnter("a.example", modifiers);
    EXPECT_EQ(fake.log.front(), "SetAddress 超文本浏览框1 http://a.example") << modifiers;
  }
  fake.log.clear();
  fake.windows.SetText(Ref(mw::编辑框1), "b.example");
  // 10, the line feed, is included to show that it does not count as Enter.
  for (int key : {10, 65, 27, 32, 108}) {
    EventArgs e;
    e.keyCode = key;
    fake.Fire(Ref(mw::编辑框1), Event::KeyReleased, e);
  }
  EXPECT_TRUE(fake.log.empty());
  EXPECT_EQ(Main(mw::编辑框1).text, "b.example");
}

TEST_F(NavigationTest, GoButtonDoesWhatEnterDoes) {
  fake.windows.SetText(Ref(mw::编辑框1), "c.example");
  Click(mw::图形按钮1);
  EXPECT_EQ(Main(mw::编辑框1).text, "http://c.example");
  EXPECT_EQ(FirstBox().address, "http://c.example");
}

TEST_F(NavigationTest, HugeAndControlCharacterTextsAreLoadedAsTyped) {
  const std::string huge(100 * 1024, 'a');
  TypeAndEnter(huge);
  EXPECT_EQ(FirstBox().address, "http://" + huge);
  TypeAndEnter(std::string("a\tb\x01\x7f", 5));
  EXPECT_EQ(FirstBox().address, std::string("http://a\tb\x01\x7f", 12));
}

// AddressSelectPending carries the state: losing the focus sets it to 1, and the next mouse
// release with nothing selected selects the whole text and resets it to 0.
TEST_F(NavigationTest, FirstClickAfterFocusLossSelectsTheWholeText) {
  fake.windows.SetText(Ref(mw::编辑框1), "http://中文/");
  Release();  // never lost the focus yet: nothing happens
  EXPECT_EQ(Main(mw::编辑框1).selLength, 0);

  fake.windows.Focus(Ref(mw::编辑框1));
  fake.windows.Focus(Ref(mw::超文本浏览框1));  // focus lost arms the step
  EXPECT_EQ(program.globals.AddressSelectPending, 1);
  Release(Event::RightButtonReleased);
  EXPECT_EQ(Main(mw::编辑框1).selLength, 12);
  EXPECT_EQ(program.globals.AddressSelectPending, 0);

  Main(mw::编辑框1).selLength = 0;  // a further click places the caret
  Release();
  EXPECT_EQ(Main(mw::编辑框1).selLength, 0);
}

TEST_F(NavigationTest, ADragSelectionKeepsTheStepArmed) {
  // The bar needs the focus first, or go would have no focus to take from it and the step would
  // not be armed.
  fake.windows.Focus(Ref(mw::编辑框1));
  TypeAndEnter("abcdef");  // go moves the focus to the page and arms the step
  EXPECT_EQ(program.globals.AddressSelectPending, 1);
  Main(mw::编辑框1).selLength = 3;
  Release();
  EXPECT_EQ(Main(mw::编辑框1).selLength, 3);
  EXPECT_EQ(program.globals.AddressSelectPending, 1);
  Main(mw::编辑框1).selLength = 0;
  Release();
  EXPECT_EQ(Main(mw::编辑框1).selLength, 13);
  EXPECT_EQ(program.globals.AddressSelectPending, 0);
}

TEST_F(NavigationTest, ToolbarActsOnTheCurrentTabsBrowseBox) {
  // Choosing the tab after the last page opens a new one, so these two calls leave three pages
  // with the newest in front.
  fake.ChooseTab(1);
  fake.ChooseTab(2);  // the third tab is current
  const ComponentRef third = program.globals.BrowserList.Element(3);
  const std::string name = fake.NameOf(third);
  // Cleared after the tabs are opened, as the comparison below wants exactly four entries, in the
  // order of the clicks.
  fake.log.clear();
  for (const char* b : {mw::图形按钮4, mw::图形按钮5, mw::图形按钮3, mw::图形按钮2}) Click(b);
  EXPECT_EQ(fake.log, (std::vector<std::string>{"Back " + name, "Forward " + name, "Reload " + name,
                                                "Stop " + name}));
  TypeAndEnter("d.example");
  EXPECT_EQ(fake.Control(third).address, "http://d.example");
  EXPECT_EQ(fake.focused, third);
  // The first tab's page must be untouched by commands meant for the third.
  EXPECT_EQ(FirstBox().address, "http://127.0.0.1/start");
}

// A missing file and an empty value both lead to the default. The file is read at each click, so a
// value written between clicks counts at once, without a restart.
TEST_F(NavigationTest, HomeLoadsTheStoredPageAsStoredOrTheDefault) {
  const std::string homeFile = fake.runDirectory + "/Set save.ini";
  Click(mw::图形按钮7);
  EXPECT_EQ(FirstBox().addressAsked, config::DefaultHomePage);
  fake.ini.IniWrite(homeFile, "网址配置", "主页", "");
  Click(mw::图形按钮7);
  EXPECT_EQ(fake.log.back(), std::string("SetAddress 超文本浏览框1 ") + config::DefaultHomePage);
  fake.ini.IniWrite(homeFile, "网址配置", "主页", "my.home:81/首页");
  fake.windows.SetText(Ref(mw::编辑框1), "typed");
  Click(mw::图形按钮7);
  EXPECT_EQ(FirstBox().addressAsked, "my.home:81/首页");  // no completion
  EXPECT_EQ(Main(mw::编辑框1).text, "typed");             // the page events update the bar later
}

}  // namespace
}  // namespace kivo::test
