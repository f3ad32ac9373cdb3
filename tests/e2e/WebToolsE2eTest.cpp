// The tools around a page, end to end in the real program against pages on 127.0.0.1: the
// source tab, saving a page, the inspector, the editing items of a text field's menu.
#include <glibmm/spawn.h>
#include <gtkmm/filechooserdialog.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>
#include <webkit2/webkit2.h>

#include "tests/e2e/GuardPages.h"
#include "tests/support/PageScript.h"

namespace kivo::test {
namespace {

namespace fs = std::filesystem;

// Each test starts one live program on a page from the fixture's server, drives it with synthetic
// keys and clicks, and checks the outcome from inside the same process: page text through scripts,
// windows and menus through GTK's list of top-levels, tabs through the program's own state. The
// steps run in a lambda handed to live.Run. Input takes effect some time after it is sent, so a
// step polls with WaitFor until its result shows before the next one builds on it; Pump lets time
// pass where there is no condition to poll.
constexpr const char* kToolPages = KIVO_SOURCE_DIR "/tests/e2e/tool_pages.py";

// The bytes tool_pages.py sends for /source.html.
const std::string kSource =
    "<!DOCTYPE html>\n<html><head><meta charset='utf-8'><title>源页</title></head>\n"
    "<body>\n\t<p class=\"x\">a &amp; b &lt;c&gt; 中文</p>\n"
    "<img id='pic' src='/pic.png'>\n</body></html>";

// The script runs in the visible child of the page stack, so the tab in front answers, whichever
// box that is. Results are compared as text, which is why a caller wraps a number in String().
std::string Evaluate(LiveProgram& live, const std::string& script) {
  return PageScriptResult(Pages(live).get_visible_child(), script, 10000 * kDeadlineRoom);
}

// The shown top-level window of this GTK type, or null.
Gtk::Window* Shown(const std::string& typeName) {
  // Unmapped windows are passed over because GTK lists top-levels that are not on screen too. The
  // type name must match exactly: a subclass registered under its own name is not found.
  for (auto* top : Gtk::Window::list_toplevels())
    if (top->get_mapped() && G_OBJECT_TYPE_NAME(top->gobj()) == typeName) return top;
  return nullptr;
}

class WebToolsE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveIniFiles();
    // The process id keeps test processes running side by side out of each other's folder.
    // Clearing it first matters when an earlier process with the same id ended before TearDown.
    m_dir = fs::temp_directory_path() / ("kivo-tools-" + std::to_string(getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  // GoogleTest builds a new fixture for each test, so the server exists before SetUp and outlives
  // the LiveProgram, which is a local of the test body.
  PageServer server{kToolPages};
  std::string m_dir;
};

TEST_F(WebToolsE2e, CtrlUAndThePagesMenuOpenTheSourceAsReceivedInATabBeforeTheTrailingTab) {
  LiveProgram live({server.Url("/source.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "源页"));
    // The click puts the keyboard focus in the page, so that the shortcut is sent from there.
    ClickCentre(*live.Widget(mw8::超文本浏览框1));
    Xdo("key --clearmodifiers ctrl+u");
    ASSERT_TRUE(WaitFor([&] { return Tabs(live) == 2; }, 10000));
    ASSERT_TRUE(live.WaitForTitle(live.Box(2), "源代码：源页", 15000 * kDeadlineRoom))
        << U8(live.P().boxes.Title(live.Box(2)));
    EXPECT_EQ(Tabs(live), 2);
    // Boxes count from 1 and tabs from 0, so 1 is the tab of box 2: the source tab has come to the
    // front.
    EXPECT_EQ(live.P().strips.CurrentTab(live.Main(mw8::高级选择夹1)), 1);
    EXPECT_EQ(U8(live.P().boxes.Address(live.Box(2))), "view-source:" + server.Url("/source.html"));
    // Equality with the received bytes rules out a source rebuilt from the DOM, which would, for
    // one, write charset="utf-8" with double quotes.
    EXPECT_EQ(Evaluate(live, "document.getElementById('source').textContent"), kSource);
    // One numbered line per line of the source, the numbers outside the text.
    EXPECT_EQ(Evaluate(live, "String(document.querySelectorAll('#source>span').length)"), "6");
    // kSource has five newlines and an unterminated last line, hence six spans. The sixth takes
    // its number from a CSS counter in ::before; generated content is not part of textContent, so
    // the comparison above sees no numbers.
    EXPECT_EQ(Evaluate(live,
                       "getComputedStyle(document.querySelector('#source>span:nth-child(6)'),"
                       "'::before').content"),
              "counter(line)");
    Screenshot("source-tab.png");
    // The server was asked for the page once: the source came from WebKit's copy.
    EXPECT_EQ(Count(server.Log(), "/source.html"), 1u) << server.Log();
    // A reload of the source tab shows it again, from the same copy.
    Xdo("key --clearmodifiers F5");
    // The title is already the expected one before the reload, so without this pause the wait
    // below could succeed at once on the old page.
    Pump(500);
    EXPECT_TRUE(live.WaitForTitle(live.Box(2), "源代码：源页"));
    EXPECT_EQ(Evaluate(live, "document.getElementById('source').textContent"), kSource);
    // An empty tab has no source: Ctrl+U there opens nothing.
    Xdo("key --clearmodifiers ctrl+t");
    ASSERT_TRUE(WaitFor([&] { return Tabs(live) == 3; }));
    Xdo("key --clearmodifiers ctrl+u");
    // That nothing opens cannot be waited for; a second gives an unwanted tab time to appear
    // before the count.
    Pump(1000);
    EXPECT_EQ(Tabs(live), 3);
  });
}

TEST_F(WebToolsE2e, CtrlSSavesTheBytesAsReceivedAndMhtmlHoldsThePageAndItsPicture) {
  LiveProgram live({server.Url("/source.html")});
  struct Case {
    std::string name;
    // Picks the way in as well as the checks: false goes through Ctrl+S, true through the menu
    // item.
    bool whole;
  };
  const Case cases[] = {{"page.html", false}, {"page.mhtml", true}};
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "源页"));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ClickCentre(*live.Widget(mw8::超文本浏览框1));
      if (c.whole)
        ChooseMenuItem(mw8::菜单, mw8::菜单网页另存为);
      else
        Xdo("key --clearmodifiers ctrl+s");
      Gtk::Window* dialog = nullptr;
      ASSERT_TRUE(
          WaitFor([&] { return (dialog = Shown("GtkFileChooserDialog")) != nullptr; }, 15000));
      Pump(500);
      auto* chooser = GTK_FILE_CHOOSER(dialog->gobj());
      // GTK returns a newly allocated string, which the caller must free. The offered name is the
      // page's title with .html in both cases, since the .mhtml name is typed later.
      gchar* offered = gtk_file_chooser_get_current_name(chooser);
      EXPECT_STREQ(offered, "源页.html");
      g_free(offered);
      EXPECT_EQ(std::string(dialog->get_title()), "网页另存为");
      if (!c.whole) Screenshot("save-dialog.png");
      // The user types where it goes, as a path, and presses Enter.
      const std::string path = m_dir + "/" + c.name;
      // Selecting all makes the typed path replace the offered name instead of being added to it.
      Xdo("key --clearmodifiers ctrl+a");
      Xdo("type --delay 5 '" + path + "'");
      Xdo("key Return");
      ASSERT_TRUE(WaitFor([&] { return fs::exists(path); }, 15000));
      // The file can exist before all of its content is written, so a little more time passes
      // before it is read.
      Pump(300);
      const std::string saved = ReadFile(path);
      if (!c.whole) {
        EXPECT_EQ(saved, kSource);
      } else {
        // The MHTML is checked by its marks, not byte for byte: the multipart container, the
        // picture's address and the picture's type.
        EXPECT_NE(saved.find("multipart/related"), std::string::npos);
        EXPECT_NE(saved.find("/pic.png"), std::string::npos);
        EXPECT_NE(saved.find("image/png"), std::string::npos);
      }
    }
    // Nothing else was written beside them: no temporary file left.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_dir)) names.push_back(e.path().filename());
    // Directory iteration has no specified order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"page.html", "page.mhtml"}));
  });
}

TEST_F(WebToolsE2e, F12AndCtrlShiftIOpenTheInspectorForTheTabInFront) {
  LiveProgram live({server.Url("/source.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "源页"));
    for (const char* keys : {"F12", "ctrl+shift+i"}) {
      SCOPED_TRACE(keys);
      live.TypeAddress(server.Url("/scheme.html"));  // the focus in the address bar
      ASSERT_TRUE(live.WaitForTitle(live.Box(live.Prog().globals.BrowserList.Length()), "配色"));
      // The last box is the one in front: box 1 in the first round, and in the second the one that
      // Ctrl+T opened at the end of the first.
      const ComponentRef box = live.Box(live.Prog().globals.BrowserList.Length());
      EXPECT_FALSE(live.P().webTools.InspectorShown(box));
      Xdo(std::string("key --clearmodifiers ") + keys);
      EXPECT_TRUE(
          WaitFor([&] { return live.P().webTools.InspectorShown(box); }, 15000 * kDeadlineRoom));
      // It shows, docked in the page or in a window of its own, as WebKit chose.
      WebKitWebInspector* inspector =
          webkit_web_view_get_inspector(WebViewOf(Pages(live).get_visible_child()));
      // The inspector's view may be null, so it is tested before being asked whether it is mapped.
      EXPECT_TRUE(WaitFor(
          [&] {
            WebKitWebViewBase* view = webkit_web_inspector_get_web_view(inspector);
            return view && gtk_widget_get_mapped(GTK_WIDGET(view));
          },
          15000));
      Pump(1500);
      Screenshot(std::string("inspector-") + (keys[0] == 'F' ? "f12" : "ctrl-shift-i") + ".png");
      // Closed through WebKit and not through the program, so the wait below also shows that
      // webTools notices a close it did not start.
      webkit_web_inspector_close(inspector);
      EXPECT_TRUE(WaitFor([&] { return !live.P().webTools.InspectorShown(box); }, 10000));
      Xdo("key --clearmodifiers ctrl+t");
      ASSERT_TRUE(WaitFor([&, n = live.Prog().globals.BrowserList.Length()] {
        return live.Prog().globals.BrowserList.Length() == n + 1;
      }));
    }
  });
}

// x and y are relative to the widget and are turned into screen coordinates for the pointer. The
// pause between move and click lets the program handle the motion first.
void RightClick(Gtk::Widget& w, int x, int y) {
  int sx = 0, sy = 0;
  ScreenPoint(w, x, y, sx, sy);
  Xdo("mousemove " + std::to_string(sx) + " " + std::to_string(sy));
  Pump(150);
  Xdo("click 3");
  Pump(300);
}

// The menu WebKit shows now, as GTK holds it: its items' labels, and the items themselves.
Gtk::Menu* ShownMenu() {
  // GTK puts an open menu in a top-level window of its own, as its child, so it is found there and
  // not under the main window.
  for (auto* top : Gtk::Window::list_toplevels()) {
    if (!top->get_mapped()) continue;
    if (auto* menu = dynamic_cast<Gtk::Menu*>(top->get_child())) return menu;
  }
  return nullptr;
}

// Items with an empty label, such as separators, are left out.
std::vector<std::string> Labels(Gtk::Menu& menu) {
  std::vector<std::string> labels;
  for (Gtk::Widget* child : menu.get_children())
    if (auto* item = dynamic_cast<Gtk::MenuItem*>(child); item && !item->get_label().empty())
      labels.push_back(item->get_label());
  return labels;
}

// rfind from position 0 can match at the start alone, so this is a prefix test: a label may carry
// more text after the words sought.
bool Holds(const std::vector<std::string>& labels, const std::string& start) {
  for (const std::string& l : labels)
    if (l.rfind(start, 0) == 0) return true;
  return false;
}

TEST_F(WebToolsE2e, ATextFieldsMenuHoldsTheEditItemsAndUndoUndoesThePageMenuHoldsTheTools) {
  LiveProgram live({server.Url("/field.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "输入"));
    Gtk::Widget& page = *live.Widget(mw8::超文本浏览框1);
    ASSERT_TRUE(WaitForPageDrawn(&page));
    Click(page, 100, 60);
    Xdo("type --delay 20 'hello world'");
    // Waits for the whole text, so that no key is still on its way when the menu opens.
    ASSERT_TRUE(WaitFor([&] { return Evaluate(live, "t.value") == "hello world"; }, 10000));
    RightClick(page, 100, 60);
    Gtk::Menu* menu = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (menu = ShownMenu()) != nullptr; }, 10000));
    Pump(300);
    const std::vector<std::string> labels = Labels(*menu);
    std::string all;
    for (const std::string& l : labels) all += l + "|";
    for (const char* item : {"撤销", "重做", "剪切", "复制", "粘贴", "删除", "全选"})
      EXPECT_TRUE(Holds(labels, item)) << item << " in " << all;
    Screenshot("edit-menu.png");
    // Here the label must be equal, not just begin with the word, so that no other item is
    // clicked.
    for (Gtk::Widget* child : menu->get_children())
      if (auto* item = dynamic_cast<Gtk::MenuItem*>(child); item && item->get_label() == "撤销")
        ClickCentre(*item);
    // How much one undo takes back is left open; any change from the full text passes.
    EXPECT_TRUE(WaitFor([&] { return Evaluate(live, "t.value") != "hello world"; }, 10000))
        << Evaluate(live, "t.value");
    // Away from the field: the page's own items, with the inspector and the source.
    Xdo("key Escape");
    // Gives the earlier menu time to leave the screen, or ShownMenu could return it in place of
    // the new one.
    Pump(300);
    RightClick(page, 600, 300);
    ASSERT_TRUE(WaitFor([&] { return (menu = ShownMenu()) != nullptr; }, 10000));
    Pump(300);
    const std::vector<std::string> pageLabels = Labels(*menu);
    all.clear();
    for (const std::string& l : pageLabels) all += l + "|";
    for (const char* item : {"重新加载", "检查元素", "查看网页源代码"})
      EXPECT_TRUE(Holds(pageLabels, item)) << item << " in " << all;
    // With the same program and page, the missing undo item shows that the editing items depend on
    // where the click falls.
    EXPECT_FALSE(Holds(pageLabels, "撤销")) << all;
    for (Gtk::Widget* child : menu->get_children())
      if (auto* item = dynamic_cast<Gtk::MenuItem*>(child);
          item && item->get_label() == "查看网页源代码")
        ClickCentre(*item);
    // The menu item must lead to the same result as Ctrl+U in the first test: a second tab with
    // the prefixed title.
    ASSERT_TRUE(WaitFor([&] { return Tabs(live) == 2; }, 10000));
    EXPECT_TRUE(live.WaitForTitle(live.Box(2), "源代码：输入", 15000 * kDeadlineRoom));
  });
}

}  // namespace
}  // namespace kivo::test
