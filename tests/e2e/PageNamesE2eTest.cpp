// What the window and the tabs call a page, end to end: the address bar and the tooltip follow
// a page that moves within itself, and a file opened by itself (a PDF, a picture, text, a
// video) is called by its name.
#include <gtk/gtk.h>

#include "tests/e2e/LiveProgram.h"
#include "tests/support/PageScript.h"
#include "ui8/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw8 = ui8::MainWindow;

constexpr const char* kBrand = " - KIVO浏览器M1";

// The menu item on screen whose label holds text, among every shown window's menus.
GtkWidget* ShownMenuItem(GtkWidget* w, const std::string& text) {
  if (GTK_IS_MENU_ITEM(w) && gtk_widget_get_mapped(w)) {
    const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(w));
    if (label && std::string(label).find(text) != std::string::npos) return w;
  }
  if (!GTK_IS_CONTAINER(w)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(w));
  GtkWidget* found = nullptr;
  for (GList* c = children; c && !found; c = c->next)
    found = ShownMenuItem(GTK_WIDGET(c->data), text);
  g_list_free(children);
  return found;
}

class PageNamesE2e : public ::testing::Test {
 protected:
  void SetUp() override { RemoveIniFiles(); }

  std::string Bar(LiveProgram& live) {
    return U8(live.P().windows.GetText(live.Main(mw8::编辑框1)));
  }
  std::string Tooltip(LiveProgram& live, int tab) {
    return U8(live.Look().TabTooltip(live.Main(mw8::高级选择夹1), tab));
  }
  std::string TabCaption(LiveProgram& live, int tab) {
    return U8(live.Look().TabCaption(live.Main(mw8::高级选择夹1), tab));
  }
  // A caption of 19 bytes in the program's text, as the tab strip pads one.
  static std::string Padded(const std::string& utf8) {
    return utf8 + std::string(19 - Gb(utf8).size(), ' ');
  }

  PageServer server{KIVO_SOURCE_DIR "/tests/e2e/named_pages.py"};
};

// A single-page application's own steps, clicked as a user clicks them, and back: the bar and
// the tab's tooltip follow each, the captions stay; what the user types meanwhile stays until
// the user leaves the bar.
TEST_F(PageNamesE2e, APageMovingWithinItselfTakesTheBarAndTheTooltipAlong) {
  LiveProgram live({server.Url("/app/")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "接口浏览"));
    Gtk::Widget& page = *live.Widget(mw8::超文本浏览框1);
    ASSERT_TRUE(WaitForPageDrawn(&page));
    auto follows = [&](const std::string& address) {
      EXPECT_TRUE(WaitFor([&] { return Bar(live) == address; })) << Bar(live) << " for " << address;
      EXPECT_TRUE(WaitFor([&] { return Tooltip(live, 0) == "接口浏览\r\n" + address; }))
          << Tooltip(live, 0);
      EXPECT_EQ(live.Caption(), std::string("接口浏览") + kBrand);
      EXPECT_EQ(TabCaption(live, 0), Padded("接口浏览"));
    };
    Click(page, 100, 30);  // pushState
    follows(server.Url("/app/deep/link?id=1"));
    Click(page, 100, 90);  // replaceState
    follows(server.Url("/app/replaced"));
    Click(page, 100, 150);  // a #fragment
    follows(server.Url("/app/replaced#/2"));
    Screenshot("names-moved.png");
    ClickCentre(*live.Widget(mw8::图形按钮4));  // back, within the page
    follows(server.Url("/app/replaced"));

    ClickCentre(*live.Widget(mw8::编辑框1));
    Xdo("key --clearmodifiers End");
    Xdo("type --delay 5 'xyz'");
    const std::string typed = server.Url("/app/replacedxyz");
    ASSERT_TRUE(WaitFor([&] { return Bar(live) == typed; })) << Bar(live);
    // The page moves by itself while the user types: its tab follows, the text stays.
    StartPageScript(&page, "history.pushState({}, '', '/app/while-typing')");
    EXPECT_TRUE(WaitFor([&] {
      return Tooltip(live, 0) == "接口浏览\r\n" + server.Url("/app/while-typing");
    })) << Tooltip(live, 0);
    Pump(300);
    EXPECT_EQ(Bar(live), typed);
    EXPECT_TRUE(live.Widget(mw8::编辑框1)->has_focus());
    Screenshot("names-typing-kept.png");
    Click(page, 300, 300);  // the user leaves the bar for the page: the next step writes it
    Click(page, 100, 30);
    follows(server.Url("/app/deep/link?id=1"));
  });
}

// Files that bring no title are called by their address's last segment, decoded; a picture
// WebKit names itself keeps WebKit's name.
TEST_F(PageNamesE2e, AFileOpenedByItselfIsCalledByItsName) {
  LiveProgram live({server.Url("/app/")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "接口浏览"));
    const struct {
      const char* path;
      std::string name;
    } cases[] = {
        {"/files/doc.pdf", "doc.pdf"},     {"/files/pic.svg", "pic.svg"},
        {"/files/notes.txt", "notes.txt"}, {"/files/%E6%8A%A5%E5%91%8A.txt", "报告.txt"},
        {"/files/clip.webm", "clip.webm"},
    };
    for (const auto& c : cases) {
      const std::string address = server.Url(c.path);
      live.TypeAddress(address);
      EXPECT_TRUE(WaitFor([&] { return live.Caption() == c.name + kBrand; }, 15000))
          << c.path << ": " << live.Caption();
      EXPECT_EQ(TabCaption(live, 0), Padded(c.name)) << c.path;
      EXPECT_EQ(Tooltip(live, 0), c.name + "\r\n" + address) << c.path;
      EXPECT_EQ(Bar(live), address) << c.path;
      EXPECT_EQ(U8(live.P().boxes.Title(live.Box(1))), "") << c.path << " brings a title";
      Pump(1000);  // for the eye: the PDF viewer and the video draw a moment later
      Screenshot(std::string("names-") + c.name.substr(c.name.rfind('.') + 1) + ".png");
    }
    live.TypeAddress(server.Url("/files/pic.png"));
    ASSERT_TRUE(WaitFor([&] { return !live.P().boxes.Title(live.Box(1)).empty(); }, 15000));
    const std::string title = U8(live.P().boxes.Title(live.Box(1)));
    EXPECT_NE(title.find("pic.png"), std::string::npos) << title;
    EXPECT_TRUE(WaitFor([&] { return live.Caption() == title + kBrand; })) << live.Caption();
  });
}

// "在新窗口中打开视频" and "在新窗口中打开链接" from the page's own menu: the video alone, and a
// PDF, each in a new tab in front, called by its name.
TEST_F(PageNamesE2e, AVideoOrAPdfOpenedFromThePagesMenuIsCalledByItsName) {
  LiveProgram live({server.Url("/menu.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "有视频"));
    Gtk::Widget& page = *live.Widget(mw8::超文本浏览框1);
    const struct {
      int y;
      const char* item;
      const char* path;
      std::string name;
    } cases[] = {
        {220, "新窗口中打开视频", "/files/clip.webm", "clip.webm"},
        {50, "新窗口中打开链接", "/files/doc.pdf", "doc.pdf"},
    };
    int tabs = 1;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.item);
      // The page's menu, by a real right click on what it is for.
      int x = 0, y = 0;
      ScreenPoint(page, 160, c.y, x, y);
      Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y));
      Pump(150);
      Xdo("click 3");
      GtkWidget* item = nullptr;
      ASSERT_TRUE(WaitFor([&] {
        for (auto* top : Gtk::Window::list_toplevels())
          if (!item && top->get_mapped()) item = ShownMenuItem(GTK_WIDGET(top->gobj()), c.item);
        return item != nullptr;
      })) << "no such item in the page's menu";
      Screenshot("names-menu-" + c.name + ".png");
      ClickCentre(*Glib::wrap(item));
      ASSERT_TRUE(WaitFor([&] { return live.Prog().globals.BrowserList.Length() == tabs + 1; }));
      ++tabs;
      const std::string address = server.Url(c.path);
      EXPECT_TRUE(WaitFor([&] { return live.Caption() == c.name + kBrand; }, 15000))
          << live.Caption();
      // The window may name a page that has not begun to load by its address at once; its tab
      // follows with the page's title event.
      EXPECT_TRUE(WaitFor([&] { return TabCaption(live, tabs - 1) == Padded(c.name); }))
          << TabCaption(live, tabs - 1);
      EXPECT_EQ(Tooltip(live, tabs - 1), c.name + "\r\n" + address);
      EXPECT_EQ(Bar(live), address);
      EXPECT_EQ(TabCaption(live, 0), Padded("有视频"));
      Pump(1000);  // for the eye: the video and the PDF viewer draw a moment later
      Screenshot("names-tab-" + c.name + ".png");
      Click(*live.Widget(mw8::高级选择夹1), 60, 12);  // back to the page, for the next item
      ASSERT_TRUE(WaitFor([&] { return live.Caption() == std::string("有视频") + kBrand; }));
    }
  });
}

}  // namespace
}  // namespace kivo::test
