// The address bar end to end: suggestions while typing, chosen with real keys and the mouse, a
// page forgotten from them; searching with a loopback search address and the 搜索引擎 menu; the
// back and forward buttons' lists.
#include "tests/e2e/LiveProgram.h"
#include "ui8/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw8 = ui8::MainWindow;

class AddressBarE2e : public ::testing::Test {
 protected:
  void SetUp() override { RemoveIniFiles(); }
  void TearDown() override { RemoveIniFiles(); }

  // Loads a page of the server by typing its address, and waits for its title.
  void Visit(LiveProgram& live, const std::string& path) {
    live.TypeAddress(server.Url(path));
    ASSERT_TRUE(
        WaitFor([&] { return U8(live.P().boxes.Address(live.Box(1))) == server.Url(path); }, 15000))
        << path;
    ASSERT_TRUE(WaitFor([&] { return !live.P().boxes.Title(live.Box(1)).empty(); }, 15000));
  }
  // Waits until the history holds this many pages: the program records its visits a moment
  // after each load.
  bool Recorded(LiveProgram& live, size_t pages) {
    return WaitFor([&] { return live.P().history.Recent({}, 100).size() >= pages; }, 10000);
  }
  // Real typing into the bar, without Enter. Chinese words come as a paste (xdotool types
  // only what the keyboard map holds).
  void TypeInBar(LiveProgram& live, const std::string& text) {
    ClickCentre(*live.Widget(mw8::编辑框1));
    Xdo("key --clearmodifiers ctrl+a BackSpace");
    if (std::all_of(text.begin(), text.end(), [](char c) { return c > 0; })) {
      Xdo("type --delay 20 '" + text + "'");
    } else {
      Gtk::Clipboard::get()->set_text(text);
      Xdo("key --clearmodifiers ctrl+v");
    }
    // The keys are sent at once but reach the bar only as the window takes them, later on a
    // busy machine: the typing is done when the bar holds the whole text.
    EXPECT_TRUE(WaitFor([&] { return Bar(live) == text; }, 10000)) << Bar(live);
    Pump(200);
  }
  int Chosen(LiveProgram& live) {
    return live.P().suggestions.ChosenSuggestion(live.Main(mw8::编辑框1));
  }
  // The suggestion list on screen, and its rows' first lines.
  Gtk::Window* List() {
    for (auto* top : Gtk::Window::list_toplevels())
      if (top->get_name() == "编辑框1:建议" && top->get_mapped()) return top;
    return nullptr;
  }
  std::string RowTitle(int row) {
    Gtk::Window* list = List();
    if (!list) return "?";
    auto* box = dynamic_cast<Gtk::EventBox*>(In(*list, "编辑框1:建议:" + std::to_string(row)));
    if (!box || !box->get_visible()) return "?";
    auto* lines = dynamic_cast<Gtk::Box*>(box->get_child());
    auto* title = dynamic_cast<Gtk::Label*>(lines->get_children().front());
    return title->get_text();
  }
  size_t RowsShown() {
    Gtk::Window* list = List();
    size_t n = 0;
    while (list && RowTitle(static_cast<int>(n)) != "?") ++n;
    return n;
  }
  std::string Bar(LiveProgram& live) {
    return U8(live.P().windows.GetText(live.Main(mw8::编辑框1)));
  }

  PageServer server{KIVO_SOURCE_DIR "/tests/e2e/address_bar_pages.py"};
};

TEST_F(AddressBarE2e, SuggestionsFollowTheTypingAndRealKeysAndClicksChooseThem) {
  LiveProgram live({server.Url("/one.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "第一页"));
    Visit(live, "/python.html");
    Visit(live, "/blog.html");
    Visit(live, "/news.html");
    Visit(live, "/blog.html");
    Visit(live, "/baidu.html");
    ASSERT_TRUE(Recorded(live, 5));
    // The page's own address after a load suggests nothing.
    EXPECT_EQ(List(), nullptr);

    TypeInBar(live, "python");
    ASSERT_TRUE(WaitFor([&] { return RowsShown() == 4 && RowTitle(0) == "http://python"; }, 10000))
        << RowsShown() << " " << RowTitle(0);
    EXPECT_EQ(RowTitle(1), "搜索“python”");
    EXPECT_EQ(RowTitle(2), "Python 博客");  // visited twice
    EXPECT_EQ(RowTitle(3), "Python dataclasses 文档");
    EXPECT_EQ(Chosen(live), 0);
    // The list lies right below the bar, as wide as it.
    int bx = 0, by = 0, lx = 0, ly = 0;
    ScreenPoint(*live.Widget(mw8::编辑框1), 0, 0, bx, by);
    List()->get_window()->get_origin(lx, ly);
    EXPECT_EQ(lx, bx);
    EXPECT_EQ(ly, by + live.Widget(mw8::编辑框1)->get_allocated_height());
    Screenshot("suggestions.png");

    // Down moves the choice (the caret stays); Enter loads the chosen page.
    Xdo("key Down Down Down");
    EXPECT_TRUE(WaitFor([&] { return Chosen(live) == 3; }));
    EXPECT_EQ(Bar(live), "python");
    Xdo("key Return");
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Python dataclasses 文档"));
    EXPECT_EQ(Bar(live), server.Url("/python.html"));
    EXPECT_TRUE(WaitFor([&] { return List() == nullptr; }));
    EXPECT_TRUE(live.Widget(mw8::超文本浏览框1)->has_focus());

    // A Chinese title found by its readings' initials.
    TypeInBar(live, "bd");
    ASSERT_TRUE(WaitFor([&] { return RowTitle(2) == "百度一下，你就知道"; }, 5000)) << RowTitle(2);
    Screenshot("suggestions-pinyin.png");

    // Esc closes the list and keeps the text.
    TypeInBar(live, "新闻");
    ASSERT_TRUE(WaitFor([&] { return RowsShown() == 3; }, 5000)) << RowsShown();
    EXPECT_EQ(RowTitle(2), "新闻 - 今日要闻");
    Screenshot("suggestions-chinese.png");
    Xdo("key Escape");
    EXPECT_TRUE(WaitFor([&] { return List() == nullptr; }));
    EXPECT_EQ(Bar(live), "新闻");
    EXPECT_TRUE(live.Widget(mw8::编辑框1)->has_focus());

    // A click on a row goes there.
    TypeInBar(live, "blog");
    ASSERT_TRUE(WaitFor([&] { return RowTitle(2) == "Python 博客"; }, 5000));
    ClickCentre(*In(*List(), "编辑框1:建议:2"));
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Python 博客"));
    EXPECT_EQ(Bar(live), server.Url("/blog.html"));

    // Shift+Delete forgets the chosen page: gone from the list and the history.
    TypeInBar(live, "dataclasses");
    ASSERT_TRUE(WaitFor([&] { return RowTitle(2) == "Python dataclasses 文档"; }, 5000));
    Xdo("key Down Down shift+Delete");
    EXPECT_TRUE(WaitFor([&] { return RowsShown() == 2; }));
    EXPECT_TRUE(WaitFor([&] { return live.P().history.Find({Gb("dataclasses")}, 8).empty(); }));
    Xdo("key Escape");
    EXPECT_EQ(Bar(live), "dataclasses");
  });
}

TEST_F(AddressBarE2e, WordsAreSearchedWithTheStoredSearchAddressAndTheMenuChangesIt) {
  LiveProgram live({server.Url("/one.html")});
  ASSERT_TRUE(live.P().ini.IniWrite(Gb(RunDirectory() + "/Set save.ini"), Gb("搜索配置"),
                                    Gb("搜索网址"), Gb(server.Url("/search?q=%s"))));
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "第一页"));
    // A hand-edited search address: no engine of the menu is ticked.
    for (const char* item : {mw8::菜单百度, mw8::菜单必应, mw8::菜单搜狗})
      EXPECT_EQ(live.P().windows.GetInt(live.Main(item), Prop::Checked), 0) << item;

    TypeInBar(live, "python dataclass");
    ASSERT_TRUE(WaitFor([&] { return RowTitle(0) == "搜索“python dataclass”"; }, 5000));
    Xdo("key Return");
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "搜索：python dataclass"));
    EXPECT_EQ(U8(live.P().boxes.Address(live.Box(1))), server.Url("/search?q=python%20dataclass"));

    // Chinese words reach the server in UTF-8, escaped.
    TypeInBar(live, "中文 搜索");
    Xdo("key Return");
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "搜索：中文 搜索"));
    EXPECT_NE(server.Log().find("/search?q=%E4%B8%AD%E6%96%87%20%E6%90%9C%E7%B4%A2"),
              std::string::npos)
        << server.Log();

    // One word is an address (here a host that is not there); its second row searches.
    TypeInBar(live, "dataclass");
    ASSERT_TRUE(WaitFor([&] { return RowTitle(1) == "搜索“dataclass”"; }, 5000));
    Xdo("key Down Return");
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "搜索：dataclass"));

    // The menu's engine is stored and ticked.
    ChooseMenuItem(mw8::菜单, mw8::菜单搜索引擎);
    Gtk::Widget* bing = nullptr;
    ASSERT_TRUE(WaitFor([&] {
      bing = FindWidget(mw8::kName, mw8::菜单必应);
      return bing && bing->get_mapped();
    }));
    Screenshot("search-engines.png");
    ClickCentre(*bing);
    EXPECT_TRUE(WaitFor(
        [&] { return live.P().windows.GetInt(live.Main(mw8::菜单必应), Prop::Checked) == 1; }));
    EXPECT_EQ(live.P().windows.GetInt(live.Main(mw8::菜单百度), Prop::Checked), 0);
    EXPECT_EQ(U8(live.P().ini.IniRead(Gb(RunDirectory() + "/Set save.ini"), Gb("搜索配置"),
                                      Gb("搜索网址"))),
              "https://cn.bing.com/search?q=%s");
  });
}

TEST_F(AddressBarE2e, TheBackAndForwardButtonsListTheTabsPagesOnARightClickOrAHold) {
  LiveProgram live({server.Url("/one.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "第一页"));
    Visit(live, "/two.html");
    Visit(live, "/three.html");
    auto menuItem = [&](const char* button, int i) -> Gtk::Widget* {
      for (auto* top : Gtk::Window::list_toplevels())
        if (top->get_mapped())
          if (auto* w = FindIn(GTK_WIDGET(top->gobj()),
                               std::string(button) + ":菜单:" + std::to_string(i)))
            if (w->get_mapped()) return w;
      return nullptr;
    };

    int x = 0, y = 0;
    ScreenPoint(*live.Widget(mw8::图形按钮4), 10, 10, x, y);
    Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y));
    Pump(300);  // the pointer is over the button before it is pressed
    // A slow build can lose a press that comes as the window still settles: pressed again.
    bool listed = false;
    for (int tries = 0; tries < 3 && !listed; ++tries) {
      Xdo("click 3");
      listed = WaitFor([&] { return menuItem(mw8::图形按钮4, 1) != nullptr; }, 5000);
    }
    ASSERT_TRUE(listed);
    auto* nearest = dynamic_cast<Gtk::MenuItem*>(menuItem(mw8::图形按钮4, 0));
    ASSERT_NE(nearest, nullptr);
    EXPECT_EQ(std::string(nearest->get_label()), "第二页");
    Screenshot("back-list.png");
    ClickCentre(*menuItem(mw8::图形按钮4, 1));
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "第一页"));

    // Held down, the forward button lists what lies ahead; the button let go over an item
    // goes there, and the hold makes no click.
    ScreenPoint(*live.Widget(mw8::图形按钮5), 10, 10, x, y);
    Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1");
    ASSERT_TRUE(WaitFor([&] { return menuItem(mw8::图形按钮5, 1) != nullptr; }, 5000));
    Gtk::Widget* third = menuItem(mw8::图形按钮5, 1);
    EXPECT_EQ(std::string(dynamic_cast<Gtk::MenuItem*>(third)->get_label()), "第三页");
    ScreenPoint(*third, 20, third->get_allocated_height() / 2, x, y);
    Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y));
    Pump(200);
    Xdo("mouseup 1");
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "第三页"));
    Pump(500);
    EXPECT_EQ(U8(live.P().boxes.Title(live.Box(1))), "第三页");

    // A button without a list clicks however long it is held: refresh asks the page again.
    auto asked = [&] {
      const std::string log = server.Log();
      size_t n = 0;
      for (size_t at = log.find("/three.html"); at != std::string::npos;
           at = log.find("/three.html", at + 1))
        ++n;
      return n;
    };
    const size_t before = asked();
    ScreenPoint(*live.Widget(mw8::图形按钮3), 10, 10, x, y);
    Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1");
    Pump(900);
    Xdo("mouseup 1");
    EXPECT_TRUE(WaitFor([&] { return asked() > before; }, 5000));
  });
}

}  // namespace
}  // namespace kivo::test
