// BookmarkWindow, SettingsWindow and ReleaseNotesWindow end to end, with real clicks, typing
// and message boxes, and the ini files they leave beside the program.
#include "Config.h"
#include "tests/e2e/LiveProgram.h"
#include "ui8/BookmarkWindow.h"
#include "ui8/MainWindow.h"
#include "ui8/ReleaseNotesWindow.h"
#include "ui8/SettingsWindow.h"

namespace kivo::test {
namespace {

namespace bw8 = ui8::BookmarkWindow;
namespace mw8 = ui8::MainWindow;
namespace rw8 = ui8::ReleaseNotesWindow;
namespace sw8 = ui8::SettingsWindow;

// Drives three dialogs of the running program and checks what the user sees against the raw bytes
// of two ini files. A test arms a WhenShown handler, then makes the click or menu choice that
// opens the window; the handler works the dialog and closes it. Results go into locals declared
// outside the handler and are checked once the opening call is back. AnswerMessage is likewise
// armed before the click that raises a message box. The tests share one run directory, so
// leftovers there would reach the next test.
class DialogsE2e : public ::testing::Test {
 protected:
  // Without this, a home page saved by an earlier test would show up where the settings test
  // expects an empty box.
  void SetUp() override { RemoveIniFiles(); }
  // Returns the file's bytes unconverted, so expected text has to go through Gb before it is
  // compared.
  std::string Collection() { return ReadFile(RunDirectory() + "/Collection.ini"); }
  std::string SetSave() { return ReadFile(RunDirectory() + "/Set save.ini"); }
  PageServer server;
};

TEST_F(DialogsE2e, BookmarkIsOfferedEditedStoredAndOpened) {
  LiveProgram live({server.Url("/a.html")});
  // One list serves both message boxes below, so its size tells how many have been answered: 1
  // after the first opening, 2 after the second.
  auto seen = std::make_shared<std::vector<std::string>>();
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
    std::string offered;
    WhenShown(bw8::kName, [&](Gtk::Window& w) {
      offered = EntryText(w, bw8::编辑框1);
      EXPECT_EQ(w.get_title(), "收藏");
      Screenshot("bookmark-window.png");
      SetEntryText(w, bw8::编辑框1, server.Url("/b.html"));
      AnswerMessage(seen);
      ClickCentre(*In(w, bw8::按钮1));
    });
    ClickCentre(*live.Widget(mw8::图形按钮9));
    EXPECT_EQ(offered, server.Url("/a.html"));
    ASSERT_EQ(*seen, std::vector<std::string>{"收藏成功！"});
    EXPECT_NE(Collection().find(Gb("收藏网址=" + server.Url("/b.html"))), std::string::npos);

    // An empty offer is refused and the window stays until the user closes it.
    bool stayed = false;
    WhenShown(bw8::kName, [&](Gtk::Window& w) {
      SetEntryText(w, bw8::编辑框1, "");
      AnswerMessage(seen);
      ClickCentre(*In(w, bw8::按钮1));
      stayed = w.get_mapped();
      CloseWithCloseBox(w);
    });
    ClickCentre(*live.Widget(mw8::图形按钮9));
    EXPECT_TRUE(stayed);
    ASSERT_EQ(seen->size(), 2u);
    EXPECT_EQ(seen->back(), "对不起，收藏网址为空！");
    // The refused empty address must leave the earlier bookmark in the file, not blank it.
    EXPECT_NE(Collection().find(Gb("收藏网址=" + server.Url("/b.html"))), std::string::npos);

    // Opening it loads it into the tab in front.
    Click(*live.Widget(mw8::高级选择夹1), 143 + 60, 12);
    // The second tab has to exist before the bookmark is opened; otherwise page B would load into
    // box 1 and the check that it still shows page A would fail.
    ASSERT_TRUE(WaitFor([&] { return live.Prog().globals.BrowserList.Length() == 2; }));
    ClickCentre(*live.Widget(mw8::图形按钮10));
    EXPECT_TRUE(live.WaitForTitle(live.Box(2), "Page B"));
    EXPECT_EQ(U8(live.P().boxes.Title(live.Box(1))), "Page A");
    // The file holds exactly the two values, as GBK.
    EXPECT_EQ(Collection(), Gb("[收藏夹配置]\n收藏确认=" + server.Url("/a.html") +
                               "\n收藏网址=" + server.Url("/b.html") + "\n"));
  });
}

TEST_F(DialogsE2e, SettingsWindowSavesTheHomePageThatTheMenuItemThenLoads) {
  LiveProgram live({server.Url("/a.html")});
  auto messages = std::make_shared<std::vector<std::string>>();
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
    WhenShown(sw8::kName, [&](Gtk::Window& w) {
      EXPECT_EQ(w.get_title(), "菜单 - KIVO浏览器M1");
      EXPECT_EQ(EntryText(w, sw8::编辑框1), "");
      Screenshot("settings-window.png");
      ClickCentre(*In(w, sw8::图形按钮2));
      EXPECT_EQ(EntryText(w, sw8::编辑框1), config::SearchEnginePage);
      SetEntryText(w, sw8::编辑框1, server.Url("/b.html"));
      ClickCentre(*In(w, sw8::按钮7));
      // Read while the window is still open: the save button itself writes the file, not the
      // closing of the window.
      EXPECT_NE(SetSave().find(Gb("主页=" + server.Url("/b.html"))), std::string::npos);
      auto* pages = dynamic_cast<Gtk::Notebook*>(In(w, sw8::选择夹1));
      ASSERT_NE(pages, nullptr);
      pages->set_current_page(1);
      Pump(300);
      Screenshot("settings-about.png");
      EXPECT_EQ(LabelText(w, sw8::透明标签1), "上个版本：beta M1.2.05  当前版本：M1.2.55");
      CloseWithCloseBox(w);
    });
    // Opened through this item, the window's saved home page is loaded into the tab once the
    // window closes; 帮助关于 further down is the contrasting case.
    ChooseMenuItem(mw8::菜单, mw8::菜单设置);
    EXPECT_TRUE(live.WaitForTitle(live.Box(1), "Page B"));
    EXPECT_EQ(SetSave(), Gb("[网址配置]\n主页=" + server.Url("/b.html") + "\n"));
    // Leaves page B first, so that the title seen after the home click can only come from a new
    // load.
    live.TypeAddress(server.Url("/a.html"));
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
    ClickCentre(*live.Widget(mw8::图形按钮7));  // the home command uses it at once
    EXPECT_TRUE(live.WaitForTitle(live.Box(1), "Page B"));

    // A preset saved as it is, and a value of 10 KB with Chinese and characters outside GBK.
    const std::string odd = "  中文 " + std::string(10 * 1024, 'x') + " 😀 ";
    WhenShown(sw8::kName, [&](Gtk::Window& w) {
      ClickCentre(*In(w, sw8::图形按钮1));
      ClickCentre(*In(w, sw8::按钮7));
      // Comparing the whole file shows that the second save replaced the value and added no second
      // 主页 line.
      EXPECT_EQ(SetSave(), Gb(std::string("[网址配置]\n主页=") + config::DefaultHomePage + "\n"));
      dynamic_cast<Gtk::Entry*>(In(w, sw8::编辑框2))->set_text(odd);  // as pasted
      AnswerMessage(messages);
      ClickCentre(*In(w, sw8::按钮8));
      CloseWithCloseBox(w);
    });
    ChooseMenuItem(mw8::菜单, mw8::菜单设置);
    EXPECT_TRUE(WaitFor(
        [&] {
          return U8(live.P().boxes.Address(live.Box(1))).find(config::DefaultHomePage) !=
                 std::string::npos;
        },
        10000))
        << U8(live.P().boxes.Address(live.Box(1)));
    EXPECT_EQ(*messages, std::vector<std::string>{"修改成功！"});
    EXPECT_NE(Collection().find(Gb("收藏网址=\"" + odd + "\"\n")), std::string::npos)
        << "kept whole: quoted, as its spaces at the ends ask";
    std::string shownMark;
    // Reopens the window to read the bookmark back through the program, which tests decoding and
    // unquoting as well as writing.
    WhenShown(sw8::kName, [&](Gtk::Window& w) {
      shownMark = LabelText(w, sw8::透明标签3);
      CloseWithCloseBox(w);
    });
    ChooseMenuItem(mw8::帮助, mw8::帮助关于);
    // Compared as a bool so that a failure prints two lengths and not two long strings; the
    // expected one is 9 + 10240 + 6 = 10255 bytes in UTF-8.
    EXPECT_TRUE(shownMark == odd) << "the bookmark came back changed: " << shownMark.size()
                                  << " bytes for " << odd.size();

    // Through "关于" the saved page is not loaded afterwards.
    live.TypeAddress(server.Url("/a.html"));
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
    WhenShown(sw8::kName, [&](Gtk::Window& w) {
      SetEntryText(w, sw8::编辑框1, server.Url("/b.html"));
      ClickCentre(*In(w, sw8::按钮7));
      CloseWithCloseBox(w);
    });
    ChooseMenuItem(mw8::帮助, mw8::帮助关于);
    std::string shownHome;
    // A further opening proves that page B was really saved, so page A staying in the tab means
    // "not loaded" and not "not saved".
    WhenShown(sw8::kName, [&](Gtk::Window& w) {
      shownHome = EntryText(w, sw8::编辑框1);
      CloseWithCloseBox(w);
    });
    ChooseMenuItem(mw8::帮助, mw8::帮助关于);
    EXPECT_EQ(shownHome, server.Url("/b.html"));
    // Nothing signals a load that does not happen, so a second is allowed for a wrong one to
    // change the title.
    Pump(1000);
    EXPECT_EQ(U8(live.P().boxes.Title(live.Box(1))), "Page A");
  });
}

// A settings file that cannot be written (its name taken by a folder): the user is told the
// bookmark was not stored, never that it was, and nothing opens that could not be kept.
TEST_F(DialogsE2e, AFileThatCannotBeWrittenIsReportedNotClaimedStored) {
  const std::string blocked = RunDirectory() + "/Collection.ini";
  // A folder under the file's name makes opening it for writing fail even for root, which
  // permission bits would not.
  std::filesystem::create_directory(blocked);
  LiveProgram live({server.Url("/a.html")});
  auto messages = std::make_shared<std::vector<std::string>>();
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
    // Only a message is expected from this click, so no handler is armed for the bookmark window.
    AnswerMessage(messages);
    ClickCentre(*live.Widget(mw8::图形按钮9));
    ASSERT_TRUE(WaitFor([&] { return messages->size() == 1; }));
    // Gives a window that wrongly follows the message time to appear before the toplevels are
    // searched.
    Pump(300);
    for (auto* top : Gtk::Window::list_toplevels())
      EXPECT_FALSE(top->get_name() == bw8::kName && top->get_mapped());

    WhenShown(sw8::kName, [&](Gtk::Window& w) {
      SetEntryText(w, sw8::编辑框2, server.Url("/b.html"));
      AnswerMessage(messages);
      ClickCentre(*In(w, sw8::按钮8));
      EXPECT_TRUE(WaitFor([&] { return messages->size() == 2; }));
      EXPECT_EQ(EntryText(w, sw8::编辑框2), server.Url("/b.html"));  // what the user typed stays
      Screenshot("settings-write-failed.png");
      CloseWithCloseBox(w);
    });
    ChooseMenuItem(mw8::帮助, mw8::帮助关于);
  });
  EXPECT_EQ(*messages, (std::vector<std::string>{"收藏失败：无法写入设置文件。",
                                                 "修改失败：无法写入设置文件。"}));
  // The folder must survive as it was: neither replaced by a file nor used to hold one.
  EXPECT_TRUE(std::filesystem::is_directory(blocked));
  EXPECT_TRUE(std::filesystem::is_empty(blocked));
  // Later tests use the same path and could not store a bookmark while the folder stands there.
  std::filesystem::remove_all(blocked);
}

TEST_F(DialogsE2e, ReleaseNotesShowTheirThreeLines) {
  LiveProgram live({server.Url("/a.html")});
  live.Run([&] {
    // The second pass shows that the window can be opened again after closing; the strings are
    // declared inside the loop, so each pass has to fill them anew.
    for (int opening = 0; opening < 2; ++opening) {
      std::string title, heading, notes;
      WhenShown(rw8::kName, [&](Gtk::Window& w) {
        title = w.get_title();
        heading = LabelText(w, rw8::标签1);
        notes = LabelText(w, rw8::透明标签1);
        Screenshot("release-notes.png");
        CloseWithCloseBox(w);
      });
      ChooseMenuItem(mw8::帮助, mw8::帮助更新日志);
      EXPECT_EQ(title, "更新日志");
      EXPECT_EQ(heading, "beta M1.2.05 → M1.2.55 更新日志");
      EXPECT_NE(notes.find("1.新增检查更新功能，更新软件更方便。"), std::string::npos) << notes;
      EXPECT_NE(notes.find("3.菜单栏优化及部分细节优化。"), std::string::npos);
    }
  });
}

}  // namespace
}  // namespace kivo::test
