// The bookmark, BookmarkWindow, SettingsWindow and the menu items that open it.
#include "Config.h"
#include "settings/SettingsFiles.h"
#include "tests/support/ProgramFixture.h"
#include "ui/BookmarkWindow.h"
#include "ui/MainWindow.h"
#include "ui/SettingsWindow.h"

namespace kivo::test {
namespace {

namespace bw = ui::BookmarkWindow;
namespace mw = ui::MainWindow;
namespace sw = ui::SettingsWindow;

// The windows under test are modal: the click that opens one returns only after it has closed. So
// the steps inside it are handed to WhileOpen before that click, and whatever they learn is
// carried out in captured variables.
class SettingsTest : public ProgramTest {
 protected:
  void SetUp() override { Start({"http://127.0.0.1/start"}); }
  std::string Bookmark() { return Ini("Collection.ini", "收藏夹配置", "收藏网址"); }
  // The text offered to BookmarkWindow is stored under a key of its own, beside the bookmark, so
  // the two can differ.
  std::string Offer() { return Ini("Collection.ini", "收藏夹配置", "收藏确认"); }
  std::string Home() { return Ini("Set save.ini", "网址配置", "主页"); }
  // Goes round the program's own WriteSetting, to set up what is stored.
  void SetIni(const std::string& file, const std::string& sec, const std::string& key,
              const std::string& value) {
    fake.ini.IniWrite(fake.runDirectory + "/" + file, sec, key, value);
  }
  // While the modal window is open: the test's steps, then the close box.
  void WhileOpen(std::function<void(const std::string&)> steps) { fake.onModal = std::move(steps); }
  void ClickIn(const std::string& window, const std::string& control) {
    fake.Fire(fake.windows.Find(window, control), Event::Clicked);
  }
  // Works only while the window is open. A test that needs a control's text afterwards copies it
  // during the steps.
  FakeControl& In(const std::string& window, const std::string& control) {
    return fake.Control(fake.windows.Find(window, control));
  }
  ComponentRef CurrentBox() { return program.CurrentBrowseBox(); }
};

// The port reports a write that did not happen, and the file keeps what it held.
TEST_F(SettingsTest, AFailedWriteIsReportedAndKeepsTheStoredValue) {
  SetIni("Collection.ini", "收藏夹配置", "收藏网址", "old");
  fake.failIniWrites = true;
  // The caller learns of the failure from the result, and the old value must survive the attempt.
  EXPECT_FALSE(WriteSetting(program, Setting::Bookmark, "new"));
  EXPECT_EQ(Bookmark(), "old");
  fake.failIniWrites = false;
  EXPECT_TRUE(WriteSetting(program, Setting::Bookmark, "new"));
  EXPECT_EQ(Bookmark(), "new");
}

// A write the user asked for that the file refuses: the failure is said instead of success,
// and every stored value stays as it was.
TEST_F(SettingsTest, AFailedWriteTheUserAskedForSaysSoAndKeepsEveryValue) {
  bool opened = false, stayedOpen = false;
  auto inWindow = [&](const char* window, const char* edit, const char* button) {
    // The three names are captured by value because the steps run after inWindow has returned. The
    // two flags are captured by reference because the loop below reads them.
    WhileOpen([=, this, &opened, &stayedOpen](const std::string&) {
      opened = true;
      In(window, edit).text = "new";
      // Switched on only now: set earlier, it would also refuse the offer written before
      // BookmarkWindow opens, and the window would not appear.
      fake.failIniWrites = true;
      ClickIn(window, button);
      // Asked right after the click, while the steps still run; later the close box would have
      // shut the window anyway.
      stayedOpen = fake.windows.Find(window, "").Valid();
    });
  };
  const struct {
    const char* what;
    std::function<void()> act;
    std::string message;
    bool windowOpened;
  } cases[] = {
      {"add bookmark: the offer cannot be handed over, so the window does not open",
       [&] {
         // Here the failure comes before the click, so the offer itself cannot be written and the
         // program stops there.
         fake.failIniWrites = true;
         Click(mw::图形按钮9);
       },
       "收藏失败：无法写入设置文件。", false},
      {"confirm in BookmarkWindow",
       [&] {
         inWindow(bw::kName, bw::编辑框1, bw::按钮1);
         Click(mw::图形按钮9);
       },
       "收藏失败：无法写入设置文件。", true},
      {"确认修改 in SettingsWindow",
       [&] {
         inWindow(sw::kName, sw::编辑框2, sw::按钮8);
         fake.Fire(Ref(mw::帮助关于), Event::Clicked);
       },
       "修改失败：无法写入设置文件。", true},
      {"保存 in SettingsWindow",
       [&] {
         inWindow(sw::kName, sw::编辑框1, sw::按钮7);
         fake.Fire(Ref(mw::帮助关于), Event::Clicked);
       },
       "保存失败：无法写入设置文件。", true},
  };
  for (const auto& c : cases) {
    // Must come first: the previous case left writes failing, and the old values below have to
    // reach the files.
    fake.failIniWrites = false;
    // Without this the steps of an earlier case would run if a window opened where none should.
    fake.onModal = nullptr;
    fake.messages.clear();
    opened = stayedOpen = false;
    SetIni("Collection.ini", "收藏夹配置", "收藏网址", "old");
    SetIni("Collection.ini", "收藏夹配置", "收藏确认", "old offer");
    SetIni("Set save.ini", "网址配置", "主页", "old home");
    fake.windows.SetText(Ref(mw::编辑框1),
                         "old offer");  // an offer that is written changes nothing
    c.act();
    // Comparing the whole list also proves that no message of success came along with the failure.
    EXPECT_EQ(fake.messages, std::vector<std::string>{c.message}) << c.what;
    EXPECT_EQ(opened, c.windowOpened) << c.what;
    EXPECT_EQ(stayedOpen, c.windowOpened) << c.what;  // the user's text is still there
    EXPECT_EQ(Bookmark(), "old") << c.what;
    EXPECT_EQ(Offer(), "old offer") << c.what;
    EXPECT_EQ(Home(), "old home") << c.what;
  }
}

TEST_F(SettingsTest, AddBookmarkOffersTheAddressBarsTextAndStoresTheEditedOne) {
  // The offer is the bar's text at the moment of the click, not the address of the page shown.
  fake.windows.SetText(Ref(mw::编辑框1), "typed but not loaded");
  std::string shown;
  WhileOpen([&](const std::string& w) {
    shown = In(bw::kName, bw::编辑框1).text;
    // The spaces at both ends are there to show that the text is stored untrimmed.
    In(bw::kName, bw::编辑框1).text = "  中文 书签 ";
    ClickIn(bw::kName, bw::按钮1);
  });
  Click(mw::图形按钮9);
  EXPECT_EQ(shown, "typed but not loaded");
  EXPECT_EQ(Offer(), "typed but not loaded");
  EXPECT_EQ(Bookmark(), "  中文 书签 ");
  EXPECT_EQ(fake.messages, std::vector<std::string>{"收藏成功！"});
  EXPECT_FALSE(fake.windows.Find(bw::kName, "").Valid());  // closed after the message
}

TEST_F(SettingsTest, EmptyOfferIsRefusedAndTheWindowStaysOpen) {
  SetIni("Collection.ini", "收藏夹配置", "收藏网址", "old");
  // An empty bar hands over an empty offer, so the edit box is empty when the button is clicked.
  fake.windows.SetText(Ref(mw::编辑框1), "");
  bool stillOpen = false;
  WhileOpen([&](const std::string&) {
    ClickIn(bw::kName, bw::按钮1);
    // The refusal leaves the window open for another try, and the stored bookmark is not
    // overwritten with the empty text.
    stillOpen = fake.windows.Find(bw::kName, "").Valid();
  });
  Click(mw::图形按钮9);
  EXPECT_EQ(fake.messages, std::vector<std::string>{"对不起，收藏网址为空！"});
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(Bookmark(), "old");
}

TEST_F(SettingsTest, CancelKeepsTheBookmarkButTheOfferIsAlreadyWritten) {
  SetIni("Collection.ini", "收藏夹配置", "收藏网址", "old");
  fake.windows.SetText(Ref(mw::编辑框1), "new offer");
  // Cancelling concerns only the bookmark. The offer was stored on the way into the window and is
  // not taken back.
  WhileOpen([&](const std::string&) { ClickIn(bw::kName, bw::按钮2); });
  Click(mw::图形按钮9);
  EXPECT_EQ(Bookmark(), "old");
  EXPECT_EQ(Offer(), "new offer");
}

TEST_F(SettingsTest, OpenBookmarkLoadsIntoTheCurrentTabAsStored) {
  // Nothing is stored yet, so the button only says so.
  Click(mw::图形按钮10);
  EXPECT_EQ(fake.messages, std::vector<std::string>{"当前收藏夹为空！"});
  SetIni("Collection.ini", "收藏夹配置", "收藏网址", "书签.example");
  // Leaves the first tab, so that loading into the current tab can be told apart from loading into
  // the first one.
  fake.ChooseTab(1);
  fake.windows.SetText(Ref(mw::编辑框1), "bar");
  Click(mw::图形按钮10);
  EXPECT_EQ(fake.Control(CurrentBox()).addressAsked, "书签.example");  // no completion
  EXPECT_EQ(Main(mw::超文本浏览框1).address, "http://127.0.0.1/start");
  EXPECT_EQ(Main(mw::编辑框1).text, "bar");
}

TEST_F(SettingsTest, SettingsWindowShowsBothValuesAndSavesTheHomePage) {
  SetIni("Set save.ini", "网址配置", "主页", "home.example");
  SetIni("Collection.ini", "收藏夹配置", "收藏网址", "mark.example");
  std::string home, mark;
  // Both values are read before the next click, which overwrites the edit box with the search
  // engine's page. That click only fills the box; 按钮7 is what stores it and closes the window.
  WhileOpen([&](const std::string&) {
    home = In(sw::kName, sw::编辑框1).text;
    mark = In(sw::kName, sw::透明标签3).text;
    ClickIn(sw::kName, sw::图形按钮2);
    EXPECT_EQ(In(sw::kName, sw::编辑框1).text, config::SearchEnginePage);
    ClickIn(sw::kName, sw::按钮7);
  });
  fake.Fire(Ref(mw::帮助关于), Event::Clicked);
  EXPECT_EQ(home, "home.example");
  EXPECT_EQ(mark, "mark.example");
  EXPECT_EQ(Home(), config::SearchEnginePage);
  EXPECT_EQ(Main(mw::超文本浏览框1).address, "http://127.0.0.1/start");  // "关于" loads nothing
  EXPECT_FALSE(fake.windows.Find(sw::kName, "").Valid());                // closed
}

TEST_F(SettingsTest, SettingsItemLoadsTheStoredHomePageIntoTheCurrentTabAfterClosing) {
  // An address picked in the window but not saved must not leak out: what loads afterwards is the
  // stored home page, here still empty.
  WhileOpen([&](const std::string&) {
    ClickIn(sw::kName, sw::图形按钮3);  // chosen but not saved
  });
  fake.Fire(Ref(mw::菜单设置), Event::Clicked);
  EXPECT_EQ(fake.log.back(), "SetAddress 超文本浏览框1 ");  // the empty address: nothing loads
  EXPECT_EQ(Main(mw::超文本浏览框1).address, "http://127.0.0.1/start");
  // The second round saves, so the same menu item now has an address to load.
  WhileOpen([&](const std::string&) {
    In(sw::kName, sw::编辑框1).text = "saved.example";
    ClickIn(sw::kName, sw::按钮7);
  });
  // Another tab is in front this time, and the load must go there.
  fake.ChooseTab(1);
  fake.Fire(Ref(mw::菜单设置), Event::Clicked);
  EXPECT_EQ(fake.Control(CurrentBox()).addressAsked, "saved.example");
  Click(mw::图形按钮7);  // the home command uses it at once
  EXPECT_EQ(fake.log.back(), "SetAddress " + fake.NameOf(CurrentBox()) + " saved.example");
}

TEST_F(SettingsTest, SavingAnEmptyHomePageStoresItEmpty) {
  SetIni("Set save.ini", "网址配置", "主页", "old.home");
  WhileOpen([&](const std::string&) {
    In(sw::kName, sw::编辑框1).text = "";
    ClickIn(sw::kName, sw::按钮7);
  });
  fake.Fire(Ref(mw::帮助关于), Event::Clicked);
  // Shows that the key exists with an empty value. Home() below compares only the text, and so
  // says less.
  EXPECT_EQ(fake.iniStore.count({fake.runDirectory + "/Set save.ini", "网址配置", "主页"}), 1u);
  EXPECT_EQ(Home(), "");
  // A stored but empty home page counts as none when the home command runs, though saving it was
  // accepted without a message.
  Click(mw::图形按钮7);  // the home command falls back to the default
  EXPECT_EQ(fake.log.back(), std::string("SetAddress 超文本浏览框1 ") + config::DefaultHomePage);
  EXPECT_TRUE(fake.messages.empty());
}

TEST_F(SettingsTest, ReplaceBookmarkNeedsANewAddress) {
  SetIni("Collection.ini", "收藏夹配置", "收藏网址", "old");
  WhileOpen([&](const std::string&) {
    // The edit box is still empty, so the first click is refused and the window stays open for the
    // second.
    ClickIn(sw::kName, sw::按钮8);
    In(sw::kName, sw::编辑框2).text = "new.example";
    ClickIn(sw::kName, sw::按钮8);
    // The label keeps the value read when the window opened, although the file holds the new one
    // by now.
    EXPECT_EQ(In(sw::kName, sw::透明标签3).text, "old");  // not refreshed until reopened
    EXPECT_EQ(In(sw::kName, sw::编辑框2).text, "new.example");
  });
  fake.Fire(Ref(mw::帮助关于), Event::Clicked);
  // One refusal and one success, in the order of the two clicks.
  EXPECT_EQ(fake.messages,
            (std::vector<std::string>{"修改失败，修改后的网址为空！", "修改成功！"}));
  EXPECT_EQ(Bookmark(), "new.example");
}

}  // namespace
}  // namespace kivo::test
