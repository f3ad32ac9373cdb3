// The keys a page has first, end to end: real keys into the real program over a web editor
// that takes its shortcuts and a plain page that takes none, and what the browser then does.
#include "tests/e2e/LiveProgram.h"
#include "tests/support/PageScript.h"
#include "ui8/BookmarkWindow.h"
#include "ui8/MainWindow.h"

namespace kivo::test {
namespace {

namespace bw8 = ui8::BookmarkWindow;
namespace mw8 = ui8::MainWindow;

class PageKeysE2e : public ::testing::Test {
 protected:
  PageKeysE2e() : server(KIVO_SOURCE_DIR "/tests/e2e/key_pages.py") {}
  void SetUp() override {
    RemoveIniFiles();
    std::filesystem::remove(RunDirectory() + "/Zoom.ini");
  }

  static Gtk::Widget* PageInFront(LiveProgram& live) {
    auto* stack = dynamic_cast<Gtk::Stack*>(live.Widget(mw8::超文本浏览框1)->get_parent());
    return stack ? stack->get_visible_child() : nullptr;
  }
  // The keys the page in front was given, as it kept them: "[ctrl+f ctrl+d]".
  static std::string Seen(LiveProgram& live) {
    return PageScriptResult(PageInFront(live), "'[' + seen.join(' ') + ']'", 5000);
  }
  static std::string PageScript(LiveProgram& live, const std::string& script) {
    return PageScriptResult(PageInFront(live), script, 5000);
  }
  static bool FindBarShown(LiveProgram& live) {
    Gtk::Widget* bar = live.Widget("FindBar");
    return bar && bar->get_mapped();
  }
  static bool BookmarkWindowShown() {
    for (auto* top : Gtk::Window::list_toplevels())
      if (top->get_name() == bw8::kName && top->get_visible()) return true;
    return false;
  }
  static std::string Offered() { return ReadFile(RunDirectory() + "/Collection.ini"); }
  // How often the server was asked for path.
  size_t Loads(const std::string& path) {
    const std::string log = server.Log();
    size_t n = 0;
    for (size_t at = log.find(path); at != std::string::npos; at = log.find(path, at + 1)) ++n;
    return n;
  }

  PageServer server;
};

TEST_F(PageKeysE2e, AnEditorGetsItsOwnShortcutsWhileTheBrowsersOwnKeysStayTheBrowsers) {
  LiveProgram live({server.Url("/editor.html"), server.Url("/editor2.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "编辑器"));
    ASSERT_TRUE(live.WaitForTitle(live.Box(2), "编辑器二"));
    const ComponentRef strip = live.Main(mw8::高级选择夹1), bar = live.Main(mw8::编辑框1);
    auto* window = dynamic_cast<Gtk::Window*>(live.Widget(mw8::超文本浏览框1)->get_toplevel());
    auto fullscreen = [&] {
      auto gw = window->get_window();
      return gw && (gw->get_state() & Gdk::WINDOW_STATE_FULLSCREEN);
    };
    auto barFocused = [&] { return live.Widget(mw8::编辑框1)->has_focus(); };
    // The second address opens in a tab of its own, in front.
    const std::string editor = "编辑器 - KIVO浏览器M1", editor2 = "编辑器二 - KIVO浏览器M1";
    const char* kTaken = "[ctrl+f ctrl+d ctrl+-]";  // what the second editor keeps having
    const struct {
      const char* what;
      const char* keys;
      const char* seen;  // what the page in front then holds, once it has the key
      std::string caption;
      int tabs, current;
      std::function<bool()> also;
      bool fromBar = false;  // pressed with the focus in the address bar, else in the page
    } steps[] = {
        // The editor's: it has them, and the browser does nothing with them.
        {"Ctrl+F", "ctrl+f", "[ctrl+f]", editor2, 3, 1,
         [&] {
           return !FindBarShown(live) &&
                  PageScript(live, "String(!document.getElementById('search').hidden)") == "true";
         }},
        {"Ctrl+D", "ctrl+d", "[ctrl+f ctrl+d]", editor2, 3, 1,
         [&] {
           return !BookmarkWindowShown() && Offered().empty() &&
                  PageScript(live, "document.getElementById('text').value") == "第一行\n第二行\n";
         }},
        {"Ctrl+minus", "ctrl+minus", kTaken, editor2, 3, 1,
         [&] { return live.P().tools.Zoom(live.Prog().CurrentBrowseBox()) == 100; }},
        // The browser's own: the editor never sees them.
        {"Ctrl+Tab", "ctrl+Tab", "[]", editor, 3, 0, nullptr},
        {"Ctrl+Shift+Tab", "ctrl+shift+Tab", kTaken, editor2, 3, 1, nullptr},
        {"Ctrl+PgDn", "ctrl+Next", "[]", editor, 3, 0, nullptr},
        {"Ctrl+PgUp", "ctrl+Prior", kTaken, editor2, 3, 1, nullptr},
        {"F11", "F11", kTaken, editor2, 3, 1, fullscreen},
        {"F11 again", "F11", kTaken, editor2, 3, 1, [&] { return !fullscreen(); }},
        {"Ctrl+L", "ctrl+l", kTaken, editor2, 3, 1, barFocused},
        {"Alt+D", "alt+d", kTaken, editor2, 3, 1, barFocused},
        {"F6", "F6", kTaken, editor2, 3, 1,
         [&] {
           return barFocused() && live.P().windows.GetInt(bar, Prop::SelLength) ==
                                      static_cast<int>(live.P().windows.GetText(bar).size());
         }},
        {"Ctrl+Tab from the bar", "ctrl+Tab", "[]", editor, 3, 0, nullptr, true},
        {"Ctrl+Tab back", "ctrl+Tab", kTaken, editor2, 3, 1, nullptr},
        {"F5", "F5", "[]", editor2, 3, 1, [&] { return Loads("/editor2.html") == 2; }},
        {"Ctrl+W", "ctrl+w", "[]", editor, 2, 0, nullptr},
        {"Ctrl+T", "ctrl+t", "", " - KIVO浏览器M1", 3, 1, barFocused},
    };
    for (const auto& s : steps) {
      SCOPED_TRACE(s.what);
      // A click in the editor's text gives the page the focus and puts the caret on its last
      // line.
      if (!s.fromBar && !PageInFront(live)->has_focus()) {
        ASSERT_TRUE(WaitForPageDrawn(PageInFront(live)));
        Click(*PageInFront(live), 100, 100);
      }
      EXPECT_TRUE(
          WaitFor([&] { return s.fromBar ? barFocused() : PageInFront(live)->has_focus(); }));
      Xdo(std::string("key --clearmodifiers ") + s.keys);
      auto done = [&] {
        return live.Caption() == s.caption && live.P().strips.TabCount(strip) == s.tabs &&
               live.P().strips.CurrentTab(strip) == s.current &&
               (!*s.seen || Seen(live) == s.seen) && (!s.also || s.also());
      };
      EXPECT_TRUE(WaitFor(done, 10000))
          << "caption " << live.Caption() << ", " << live.P().strips.TabCount(strip)
          << " tabs, tab " << live.P().strips.CurrentTab(strip) << " current, the page saw "
          << Seen(live) << ", find bar " << FindBarShown(live) << ", bookmark window "
          << BookmarkWindowShown();
      // The editor's own search box, its last line gone, and no bar or window of ours.
      if (&s == &steps[2]) Screenshot("page-keys-editor.png");
    }
    // With the focus in the address bar the key table has every key first, as ever.
    bool offered = false;
    WhenShown(bw8::kName, [&](Gtk::Window& w) {
      offered = true;
      CloseWithCloseBox(w);
    });
    Click(*live.Widget(mw8::高级选择夹1), 60, 12);
    ASSERT_TRUE(WaitFor([&] { return live.Caption() == editor; }));
    Xdo("key --clearmodifiers ctrl+l");
    ASSERT_TRUE(WaitFor([&] { return live.Widget(mw8::编辑框1)->has_focus(); }));
    Xdo("key --clearmodifiers ctrl+d");
    EXPECT_TRUE(WaitFor([&] { return offered; }, 10000));
    EXPECT_NE(Offered().find(Gb("收藏确认=" + server.Url("/editor.html"))), std::string::npos);
    EXPECT_EQ(Seen(live), "[]");
  });
}

TEST_F(PageKeysE2e, APlainPageSeesEachKeyFirstAndLeavesItToTheKeyTable) {
  LiveProgram live({server.Url("/plain-keys.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "普通页"));
    ASSERT_TRUE(WaitForPageDrawn(PageInFront(live)));
    Click(*PageInFront(live), 100, 100);
    ASSERT_TRUE(WaitFor([&] { return PageInFront(live)->has_focus(); }));

    Xdo("key --clearmodifiers ctrl+f");
    EXPECT_TRUE(
        WaitFor([&] { return FindBarShown(live) && live.Widget("FindEntry")->has_focus(); }));
    EXPECT_EQ(Seen(live), "[ctrl+f]");
    Screenshot("page-keys-plain-find.png");
    Xdo("key --clearmodifiers Escape");  // the find bar's: it closes and the page has the keys
    EXPECT_TRUE(WaitFor([&] { return !FindBarShown(live) && PageInFront(live)->has_focus(); }));

    bool offered = false;
    WhenShown(bw8::kName, [&](Gtk::Window& w) {
      offered = true;
      Screenshot("page-keys-plain-bookmark.png");
      CloseWithCloseBox(w);
    });
    Xdo("key --clearmodifiers ctrl+d");
    EXPECT_TRUE(WaitFor([&] { return offered; }, 10000));
    EXPECT_NE(Offered().find(Gb("收藏确认=" + server.Url("/plain-keys.html"))), std::string::npos);
    EXPECT_EQ(Seen(live), "[ctrl+f ctrl+d]");

    Click(*PageInFront(live), 100, 100);
    Xdo("key --clearmodifiers ctrl+minus");
    EXPECT_TRUE(WaitFor([&] { return live.P().tools.Zoom(live.Prog().CurrentBrowseBox()) == 90; }));
    EXPECT_EQ(Seen(live), "[ctrl+f ctrl+d ctrl+-]");

    bool printing = false;
    WhenShown("GtkPrintUnixDialog", [&](Gtk::Window& dialog) {
      printing = true;
      if (auto* d = dynamic_cast<Gtk::Dialog*>(&dialog)) d->response(Gtk::RESPONSE_CANCEL);
    });
    Xdo("key --clearmodifiers ctrl+p");
    EXPECT_TRUE(WaitFor([&] { return printing; }, 15000));
    EXPECT_EQ(Seen(live), "[ctrl+f ctrl+d ctrl+- ctrl+p]");
  });
}

// A page waiting on its own dialog holds its script, so it could take no key: the window's keys
// pressed in the dialog, or in the page behind it, are the key table's at once.
TEST_F(PageKeysE2e, APageWaitingOnItsDialogLeavesEveryKeyToTheKeyTable) {
  LiveProgram live({server.Url("/asks.html")});
  live.Run([&] {
    auto shownDialog = [] {
      Gtk::Window* shown = nullptr;
      for (auto* top : Gtk::Window::list_toplevels())
        if (top->get_name() == "ScriptDialog" && top->get_mapped()) shown = top;
      return shown;
    };
    ASSERT_TRUE(WaitFor([&] { return shownDialog() && shownDialog()->is_active(); }, 15000));
    bool offered = false;
    WhenShown(bw8::kName, [&](Gtk::Window& w) {
      offered = true;
      CloseWithCloseBox(w);
    });
    Xdo("key --clearmodifiers ctrl+d");  // in the dialog, which hands the window's keys on
    EXPECT_TRUE(WaitFor([&] { return offered; }, 10000));
    EXPECT_NE(Offered().find(Gb("收藏确认=" + server.Url("/asks.html"))), std::string::npos);

    Click(*PageInFront(live), 60, 300);  // beside the dialog, which stays over the page
    ASSERT_TRUE(WaitFor([&] { return PageInFront(live)->has_focus(); }));
    Xdo("key --clearmodifiers ctrl+f");
    EXPECT_TRUE(WaitFor([&] { return FindBarShown(live); }, 10000));
    Screenshot("page-keys-dialog.png");

    // Answered, the page goes on: neither key reached it.
    Gtk::Window* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    Gtk::Widget* ok = FindIn(GTK_WIDGET(dialog->gobj()), "ScriptDialogOK");
    ASSERT_NE(ok, nullptr);
    ClickCentre(*ok);
    EXPECT_TRUE(WaitFor([&] { return shownDialog() == nullptr; }));
    EXPECT_EQ(Seen(live), "[]");
  });
}

}  // namespace
}  // namespace kivo::test
