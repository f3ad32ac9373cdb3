// Tabs end to end: new tabs from the trailing tab and from pages, closing, captions, icons,
// the status bar, and the toolbar acting on the tab in front.
#include "nav/AddressBar.h"
#include "tabs/TabSet.h"
#include "tests/e2e/LiveProgram.h"
#include "tests/support/ClosedPort.h"
#include "ui8/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw8 = ui8::MainWindow;

class TabsE2e : public ::testing::Test {
 protected:
  void SetUp() override { RemoveIniFiles(); }

  int Tabs(LiveProgram& live) { return live.P().strips.TabCount(live.Main(mw8::高级选择夹1)); }
  int Current(LiveProgram& live) { return live.P().strips.CurrentTab(live.Main(mw8::高级选择夹1)); }
  int Length(LiveProgram& live) { return live.Prog().globals.BrowserList.Length(); }
  std::string TabCaption(LiveProgram& live, int i) {
    return U8(live.Look().TabCaption(live.Main(mw8::高级选择夹1), i));
  }
  // A real click on tab i of the strip (tabs are 143 pixels apart).
  void ClickTab(LiveProgram& live, int i, const std::string& options = "") {
    Click(*live.Widget(mw8::高级选择夹1), 143 * i + 60, 12, options);
  }
  // A click on the tab at slot i of the strip that has arrived: on a busy machine the X server
  // may deliver it long after xdotool has sent it, and a test that went on would read the tab
  // in front and the close button's place from before the click, and click where the button
  // lies until the click moves it. Whether another tab came to the front.
  bool ChooseTab(LiveProgram& live, int i) {
    const int before = Current(live);
    ClickTab(live, i);
    return WaitFor([&] { return Current(live) != before; });
  }
  Gtk::Notebook& StripWidget(LiveProgram& live) {
    return *dynamic_cast<Gtk::Notebook*>(live.Widget(mw8::高级选择夹1));
  }
  Gtk::Widget& Header(LiveProgram& live, int i) {
    Gtk::Notebook& nb = StripWidget(live);
    return *nb.get_tab_label(*nb.get_nth_page(i));
  }
  // The close button's centre lies on the current tab's header, and that header on the strip.
  std::string ButtonPlace(LiveProgram& live) {
    Gtk::Notebook& nb = StripWidget(live);
    Gtk::Widget& tab = Header(live, nb.get_current_page());
    const Gdk::Rectangle t = RectIn(tab, nb), b = RectIn(*live.Widget(mw8::图形按钮6), nb);
    const int cx = b.get_x() + b.get_width() / 2, cy = b.get_y() + b.get_height() / 2;
    const bool on = tab.get_mapped() && tab.get_child_visible() && t.get_x() >= 0 &&
                    t.get_x() + t.get_width() <= nb.get_allocated_width() && cx >= t.get_x() &&
                    cx < t.get_x() + t.get_width() && cy >= t.get_y() &&
                    cy < t.get_y() + t.get_height();
    return on ? "on"
              : "tab " + std::to_string(nb.get_current_page()) + " at " +
                    std::to_string(t.get_x()) + "," + std::to_string(t.get_y()) + " " +
                    std::to_string(t.get_width()) + "x" + std::to_string(t.get_height()) +
                    ", button centre " + std::to_string(cx) + "," + std::to_string(cy);
  }
  // The button lies on the current tab, and pressing it closes that tab.
  void ExpectButtonClosesCurrentTab(LiveProgram& live, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_TRUE(WaitFor([&] { return ButtonPlace(live) == "on"; })) << ButtonPlace(live);
    const int length = Length(live), current = Current(live);
    const ComponentRef box = live.Box(current + 1), left = live.Box(current);
    ClickCentre(*live.Widget(mw8::图形按钮6));
    ASSERT_TRUE(WaitFor([&] { return Length(live) == length - 1; })) << where;
    EXPECT_EQ(Current(live), current - 1);
    EXPECT_EQ(live.Box(current), left);
    EXPECT_NE(live.Box(current + 1), box);
    EXPECT_TRUE(WaitFor([&] { return ButtonPlace(live) == "on"; })) << ButtonPlace(live);
  }
  void OpenTabsUpTo(LiveProgram& live, int pageTabs) {
    while (Length(live) < pageTabs) OpenNewTab(live.Prog());
  }
  PageServer server;
};

TEST_F(TabsE2e, TrailingTabOpensANewTabReadyForAnAddress) {
  LiveProgram live({server.Url("/a.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
    ClickTab(live, 1);
    ASSERT_TRUE(WaitFor([&] { return Length(live) == 2; }));
    EXPECT_EQ(Tabs(live), 3);
    EXPECT_EQ(Current(live), 1);
    EXPECT_EQ(U8(live.P().windows.GetText(live.Main(mw8::编辑框1))), "about:Tabs");
    EXPECT_TRUE(WaitFor([&] { return live.Widget(mw8::编辑框1)->has_focus(); }));
    EXPECT_EQ(live.P().windows.GetInt(live.Main(mw8::编辑框1), Prop::SelLength), 10);
    EXPECT_EQ(live.Caption(), " - KIVO浏览器M1");
    EXPECT_EQ(live.P().windows.GetInt(live.Main(mw8::图形按钮6), Prop::Left), 143 + 130);
    // The selected text is replaced by what the user types.
    Xdo("type --delay 5 '" + server.Url("/b.html") + "'");
    Xdo("key Return");
    ASSERT_TRUE(live.WaitForTitle(live.Box(2), "Page B"));
    EXPECT_EQ(U8(live.P().boxes.Title(live.Box(1))), "Page A");
    EXPECT_EQ(TabCaption(live, 1), "Page B" + std::string(13, ' '));
    EXPECT_EQ(live.Caption(), "Page B - KIVO浏览器M1");
    // Switching back shows the first page, its address and caption.
    ClickTab(live, 0);
    EXPECT_TRUE(WaitFor([&] { return live.Caption() == "Page A - KIVO浏览器M1"; }));
    EXPECT_EQ(U8(live.P().windows.GetText(live.Main(mw8::编辑框1))), server.Url("/a.html"));
    EXPECT_EQ(live.P().windows.GetInt(live.Main(mw8::图形按钮6), Prop::Left), 130);
    Screenshot("tabs-two.png");
    // Ctrl+T with the page focused opens a tab as the trailing tab does.
    ClickCentre(*live.Widget(mw8::超文本浏览框1));
    Xdo("key --clearmodifiers ctrl+t");
    ASSERT_TRUE(WaitFor([&] { return Length(live) == 3; }));
    EXPECT_EQ(Current(live), 2);
    EXPECT_TRUE(WaitFor([&] { return live.Widget(mw8::编辑框1)->has_focus(); }));
    EXPECT_EQ(U8(live.P().windows.GetText(live.Main(mw8::编辑框1))), "about:Tabs");
  });
}

TEST_F(TabsE2e, TheCloseButtonStaysOnTheCurrentTabWhenTheStripScrolls) {
  LiveProgram live({server.Url("/a.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
    Gtk::Window& window = *dynamic_cast<Gtk::Window*>(StripWidget(live).get_toplevel());
    ASSERT_FALSE(window.is_maximized());
    OpenTabsUpTo(live, 11);  // ten after one is closed
    ExpectButtonClosesCurrentTab(live, "10 tabs, the last current");
    Screenshot("tabs-ten.png");
    // A tab chosen on the strip as it now shows.
    ASSERT_TRUE(ChooseTab(live, 1));
    ExpectButtonClosesCurrentTab(live, "10 tabs, one chosen on the scrolled strip");
    // The strip's arrows step through the tabs; past the last page tab lies the new-tab tab.
    Gtk::Notebook& nb = StripWidget(live);
    while (Current(live) < Length(live) - 1) {
      const int before = Current(live);
      Click(nb, nb.get_allocated_width() - 8, 12);
      ASSERT_TRUE(WaitFor([&] { return Current(live) == before + 1; })) << before;
      EXPECT_TRUE(WaitFor([&] { return ButtonPlace(live) == "on"; })) << ButtonPlace(live);
    }
    const int length = Length(live);
    Click(nb, nb.get_allocated_width() - 8, 12);
    ASSERT_TRUE(WaitFor([&] { return Length(live) == length + 1; }));
    EXPECT_EQ(Current(live), length);
    EXPECT_EQ(U8(live.P().boxes.Address(live.Box(length + 1))), "about:Tabs");
    // Maximised: the strip is resized under the current tab.
    window.maximize();
    ASSERT_TRUE(WaitFor([&] { return window.is_maximized() && nb.get_allocated_width() > 1000; }));
    ExpectButtonClosesCurrentTab(live, "10 tabs, maximised");
    OpenTabsUpTo(live, 61);
    ExpectButtonClosesCurrentTab(live, "60 tabs, maximised");
    ASSERT_TRUE(ChooseTab(live, 2));
    ExpectButtonClosesCurrentTab(live, "60 tabs, maximised, one chosen");
    window.unmaximize();
    ASSERT_TRUE(WaitFor([&] { return !window.is_maximized() && nb.get_allocated_width() < 800; }));
    OpenTabsUpTo(live, 61);
    ExpectButtonClosesCurrentTab(live, "60 tabs at the design size");
    ASSERT_TRUE(ChooseTab(live, 1));  // the current tab lies further right
    ExpectButtonClosesCurrentTab(live, "60 tabs at the design size, one chosen");
  });
}

TEST_F(TabsE2e, PagesAskingForWindowsGetTabsBeforeTheTrailingTab) {
  LiveProgram live({server.Url("/blank.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Opener"));
    Gtk::Widget* page = live.Widget(mw8::超文本浏览框1);
    ASSERT_TRUE(WaitForPageDrawn(page));
    Click(*page, 100, 60);  // the target="_blank" link
    ASSERT_TRUE(WaitFor([&] { return Length(live) == 2; }, 10000));
    EXPECT_TRUE(live.WaitForTitle(live.Box(2), "Page B"));
    EXPECT_EQ(U8(live.P().boxes.Address(live.Box(2))), server.Url("/b.html"));
    EXPECT_EQ(Current(live), 1);
    EXPECT_EQ(Tabs(live), 3);
    ClickTab(live, 0);
    ASSERT_TRUE(WaitFor([&] { return Current(live) == 0; }));
    ASSERT_TRUE(WaitForPageDrawn(page));
    Click(*live.Widget(mw8::超文本浏览框1), 100, 170);  // the window.open button
    ASSERT_TRUE(WaitFor([&] { return Length(live) == 3; }, 10000));
    EXPECT_TRUE(live.WaitForTitle(live.Box(3), "Page A"));
    EXPECT_EQ(Current(live), 2);
    EXPECT_EQ(U8(live.P().windows.GetText(live.Main(mw8::编辑框1))), server.Url("/a.html"));
    // Hovering the link shows its address in the status bar.
    ClickTab(live, 0);
    Click(*live.Widget(mw8::超文本浏览框1), 600, 300);  // somewhere off the link first
    int sx = 0, sy = 0;
    ScreenPoint(*live.Widget(mw8::超文本浏览框1), 150, 60, sx, sy);
    Xdo("mousemove " + std::to_string(sx) + " " + std::to_string(sy));
    Pump(150);
    EXPECT_TRUE(WaitFor([&] {
      return U8(live.P().windows.GetText(live.Main(mw8::状态条1))) == server.Url("/b.html");
    }));
    Screenshot("tabs-new-windows.png");
    // Closing: the close button, then a double-click on the strip.
    ClickTab(live, 2);
    ASSERT_TRUE(WaitFor([&] { return Current(live) == 2; }));
    ClickCentre(*live.Widget(mw8::图形按钮6));
    ASSERT_TRUE(WaitFor([&] { return Length(live) == 2; }));
    EXPECT_EQ(Current(live), 1);
    EXPECT_EQ(live.P().windows.GetInt(live.Main(mw8::图形按钮6), Prop::Left), 143 + 130);
    ClickTab(live, 1, "--repeat 2 --delay 80");
    ASSERT_TRUE(WaitFor([&] { return Length(live) == 1; }));
    EXPECT_EQ(Current(live), 0);
    EXPECT_EQ(Tabs(live), 2);
    EXPECT_EQ(live.Caption(), "Opener - KIVO浏览器M1");
  });
}

TEST_F(TabsE2e, CaptionsAndIconsFollowThePages) {
  LiveProgram live({server.Url("/dir/")});
  live.Run([&] {
    const ComponentRef strip = live.Main(mw8::高级选择夹1);
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "目录页"));
    EXPECT_TRUE(WaitFor([&] { return live.Look().TabImage(strip, 0) >= 2; }));  // the site's icon
    EXPECT_EQ(live.Look().TabCaption(strip, 0), Gb("目录页") + std::string(13, ' '));
    EXPECT_EQ(U8(live.Look().TabTooltip(strip, 0)), "目录页\r\n" + server.Url("/dir/"));
    EXPECT_NE(server.Log().find("/dir/favicon.ico"), std::string::npos);
    Screenshot("tabs-icon.png");
    live.TypeAddress(server.Url("/long.html"));
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "一二三四五六七八九十百千"));
    EXPECT_EQ(live.Look().TabCaption(strip, 0), Gb("一二三四五六七八九..."));
    EXPECT_EQ(live.Look().TabImage(strip, 0), 0)
        << U8(live.Look().TabTooltip(strip, 0)) << server.Log();
    live.TypeAddress(server.Url("/"));  // the root's answer is a 404 page: "html"
    EXPECT_TRUE(WaitFor([&] { return server.Log().find("\n/favicon.ico") != std::string::npos; }));
    EXPECT_EQ(live.Look().TabImage(strip, 0), 0);
  });
}

TEST_F(TabsE2e, StatusBarTellsHowThePageInFrontIsLoading) {
  LiveProgram live({server.Url("/a.html")});
  live.Run([&] {
    auto status = [&] { return U8(live.P().windows.GetText(live.Main(mw8::状态条1))); };
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
    EXPECT_TRUE(WaitFor([&] { return status() == "完成"; })) << status();

    const std::string opening = "正在打开网页 " + server.Url("/slow.html") + "…";
    live.TypeAddress(server.Url("/slow.html"));
    EXPECT_TRUE(WaitFor([&] { return status().rfind(opening, 0) == 0; })) << status();
    EXPECT_TRUE(WaitFor([&] {
      const std::string s = status();
      return s.rfind(opening + "（", 0) == 0 && s.size() > 3 && s.substr(s.size() - 4) == "%）";
    })) << status();
    Screenshot("status-slow-load.png");
    EXPECT_TRUE(WaitFor([&] { return status() == "完成"; }, 15000)) << status();

    // A load that fails: the status bar says what the page about it says.
    live.TypeAddress("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
    EXPECT_TRUE(WaitFor([&] { return status() == "无法显示此网页"; }, 15000)) << status();

    // The first tab goes to a slow page by itself while a new tab is in front.
    live.TypeAddress(server.Url("/goes-slow.html"));
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Going"));
    ClickTab(live, 1);
    ASSERT_TRUE(WaitFor([&] { return Length(live) == 2 && status() == "完成"; })) << status();
    ASSERT_TRUE(WaitFor(
        [&] { return server.Log().find("/slow.html?ms=8000") != std::string::npos; }, 10000));
    const gint64 until = g_get_monotonic_time() + G_USEC_PER_SEC;
    while (g_get_monotonic_time() < until) {
      Pump(50);
      ASSERT_EQ(status(), "完成") << "a tab behind wrote the status bar";
    }
    ClickTab(live, 0);
    EXPECT_TRUE(WaitFor([&] {
      return status().rfind("正在打开网页 " + server.Url("/slow.html?ms=8000") + "…", 0) == 0;
    })) << status();
    ClickTab(live, 1);
    EXPECT_TRUE(WaitFor([&] { return status() == "完成"; })) << status();
  });
}

TEST_F(TabsE2e, ToolbarActsOnTheThirdTabOnly) {
  LiveProgram live({server.Url("/a.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
    for (int tab = 1; tab <= 2; ++tab) {
      ClickTab(live, tab);
      ASSERT_TRUE(WaitFor([&] { return Length(live) == tab + 1; }));
    }
    live.TypeAddress(server.Url("/a.html"));
    ASSERT_TRUE(live.WaitForTitle(live.Box(3), "Page A"));
    live.TypeAddress(server.Url("/b.html"));
    ASSERT_TRUE(live.WaitForTitle(live.Box(3), "Page B"));
    live.TypeAddress(server.Url("/b.html"));  // the first tab stays where it was
    ClickCentre(*live.Widget(mw8::图形按钮4));
    ASSERT_TRUE(live.WaitForTitle(live.Box(3), "Page A"));
    EXPECT_EQ(U8(live.P().boxes.Title(live.Box(1))), "Page A");
    EXPECT_EQ(U8(live.P().boxes.Address(live.Box(1))), server.Url("/a.html"));
    ClickCentre(*live.Widget(mw8::图形按钮5));
    EXPECT_TRUE(live.WaitForTitle(live.Box(3), "Page B"));
    // After go, the keys reach the page in front, not the address bar.
    EXPECT_FALSE(live.Widget(mw8::编辑框1)->has_focus());
  });
}

TEST_F(TabsE2e, FiftyTabsOpenedAndClosedLeaveNothingBehind) {
  LiveProgram live({server.Url("/a.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
    const int before = static_cast<int>(WebProcesses().size());
    for (int i = 0; i < 50; ++i) {
      OpenNewTab(live.Prog());
      live.P().windows.SetText(live.Main(mw8::编辑框1), Gb(server.Url("/b.html")));
      GoToAddress(live.Prog());
      ASSERT_TRUE(live.WaitForTitle(live.Box(Length(live)), "Page B"))
          << i << " " << U8(live.P().boxes.Address(live.Box(Length(live)))) << " ["
          << U8(live.P().boxes.Title(live.Box(Length(live)))) << "] " << server.Log();
    }
    EXPECT_EQ(Length(live), 51);
    EXPECT_GT(static_cast<int>(WebProcesses().size()), before);
    while (Length(live) > 1) CloseCurrentTab(live.Prog());
    EXPECT_EQ(Tabs(live), 2);
    EXPECT_EQ(Current(live), 0);
    EXPECT_TRUE(WaitFor([&] { return static_cast<int>(WebProcesses().size()) <= before; }, 20000))
        << WebProcesses().size() << " web processes, " << before << " before";
    EXPECT_EQ(live.Caption(), "Page A - KIVO浏览器M1");
  });
}

}  // namespace
}  // namespace kivo::test
