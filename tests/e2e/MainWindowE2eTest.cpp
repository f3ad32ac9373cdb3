// The main window end to end: design size, typing an address, back and forward, resizing,
// the start page and the ini values written at start-up, the exit code, the page drawn again
// after a menu over it.
#include "tests/e2e/LiveProgram.h"
#include "tests/support/ClosedPort.h"
#include "ui8/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw8 = ui8::MainWindow;

class MainWindowE2e : public ::testing::Test {
 protected:
  void SetUp() override { RemoveIniFiles(); }
  PageServer server;
};

TEST_F(MainWindowE2e, AddressFormOpensAtTheDesignSizeAndLoadsTypedAddresses) {
  LiveProgram live({server.Url("/a.html")});
  const int code = live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
    EXPECT_EQ(live.Caption(), "Page A - KIVO浏览器M1");
    EXPECT_EQ(live.P().windows.GetInt(live.Main(""), Prop::Width), 779);
    EXPECT_EQ(live.P().windows.GetInt(live.Main(""), Prop::Height), 474);
    // The layout rule ran when the window took its size.
    EXPECT_EQ(live.P().windows.GetInt(live.Main(mw8::编辑框1), Prop::Width), 505);
    EXPECT_EQ(live.P().windows.GetInt(live.Main(mw8::超文本浏览框1), Prop::Height), 358);
    EXPECT_EQ(live.Widget(mw8::超文本浏览框1)->get_allocated_height(), 358);
    Screenshot("main-design.png");

    live.TypeAddress(server.Url("/b.html"));
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page B"));
    EXPECT_EQ(U8(live.P().boxes.Address(live.Box(1))), server.Url("/b.html"));
    EXPECT_EQ(U8(live.P().windows.GetText(live.Main(mw8::编辑框1))), server.Url("/b.html"));
    EXPECT_EQ(live.Caption(), "Page B - KIVO浏览器M1");

    ClickCentre(*live.Widget(mw8::图形按钮4));  // back
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
    EXPECT_EQ(U8(live.P().windows.GetText(live.Main(mw8::编辑框1))), server.Url("/a.html"));
    ClickCentre(*live.Widget(mw8::图形按钮5));  // forward
    EXPECT_TRUE(live.WaitForTitle(live.Box(1), "Page B"));

    // A bare host name with a port goes as an http address.
    live.TypeAddress("127.0.0.1:" + std::to_string(server.Port()) + "/notitle.html");
    EXPECT_TRUE(WaitFor(
        [&] { return U8(live.P().boxes.Address(live.Box(1))) == server.Url("/notitle.html"); },
        10000));
  });
  EXPECT_EQ(code, 0);
  // The address form writes neither file.
  EXPECT_FALSE(std::filesystem::exists(RunDirectory() + "/Collection.ini"));
  EXPECT_FALSE(std::filesystem::exists(RunDirectory() + "/Set save.ini"));
}

TEST_F(MainWindowE2e, AnEditLeftForALinkGivesWayButTypingDuringALoadStays) {
  LiveProgram live({server.Url("/link.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Link page"));
    ASSERT_TRUE(WaitForPageDrawn(live.FrontPage()));
    auto bar = [&] { return U8(live.P().windows.GetText(live.Main(mw8::编辑框1))); };
    ClickCentre(*live.Widget(mw8::编辑框1));
    Xdo("key --clearmodifiers End");
    Xdo("type --delay 5 'xyz'");
    ASSERT_TRUE(WaitFor([&] { return bar() == server.Url("/link.htmlxyz"); }));
    Click(*live.Widget(mw8::超文本浏览框1), 100, 60);  // the link, in the page
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page B"));
    EXPECT_TRUE(WaitFor([&] { return bar() == server.Url("/b.html"); })) << bar();

    // Typing into the bar while a page loads: the page's events leave the text alone.
    live.TypeAddress(server.Url("/slow.html"));
    ClickCentre(*live.Widget(mw8::编辑框1));
    Xdo("key --clearmodifiers ctrl+a");
    Xdo("type --delay 5 'typed meanwhile'");
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Slow page"));
    ASSERT_TRUE(WaitFor(
        [&] { return live.P().boxes.Loading(live.Box(1)).phase == LoadPhase::Loaded; }, 15000));
    Pump(500);  // a late title event has had its chance
    EXPECT_EQ(bar(), "typed meanwhile");
    EXPECT_TRUE(live.Widget(mw8::编辑框1)->has_focus());
  });
}

TEST_F(MainWindowE2e, NoAddressCrashesOrHangsTheWindow) {
  LiveProgram live({server.Url("/a.html")});
  const int code = live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
    auto go = [&](const std::string& text) {
      live.P().windows.SetText(live.Main(mw8::编辑框1), text);
      ClickCentre(*live.Widget(mw8::图形按钮1));
    };
    go(Gb("http://127.0.0.1/" + std::string(100 * 1024, 'a')));
    go(std::string("a\tb\x01\x02\x7f", 7));
    go(Gb("中文 地址"));
    // A port nobody listens on: our own page says the page cannot be shown.
    go("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
    EXPECT_TRUE(live.WaitForTitle(live.Box(1), "无法显示此网页", 15000))
        << U8(live.P().boxes.Title(live.Box(1)));
    Screenshot("main-failed-load.png");
    live.TypeAddress(server.Url("/b.html"));
    EXPECT_TRUE(live.WaitForTitle(live.Box(1), "Page B"));
  });
  EXPECT_EQ(code, 0);
}

TEST_F(MainWindowE2e, ResizingStretchesTheControlsByTheRule) {
  LiveProgram live({server.Url("/a.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
    for (auto [w, h] : {std::pair{1000, 700}, {640, 400}}) {
      live.P().windows.SetInt(live.Main(""), Prop::Width, w);
      live.P().windows.SetInt(live.Main(""), Prop::Height, h);
      ASSERT_TRUE(WaitFor([&] {
        return live.P().windows.GetInt(live.Main(mw8::编辑框1), Prop::Width) == w - 274;
      })) << w;
      EXPECT_EQ(live.P().windows.GetInt(live.Main(mw8::图形按钮1), Prop::Left), w - 37);
      EXPECT_TRUE(WaitFor([&] {
        return live.Widget(mw8::超文本浏览框1)->get_allocated_width() == w - 8 &&
               live.Widget(mw8::超文本浏览框1)->get_allocated_height() == h - 116;
      })) << w;
      EXPECT_EQ(live.Widget(mw8::编辑框1)->get_allocated_width(), w - 274);
    }
    Screenshot("main-resized.png");
  });
}

TEST_F(MainWindowE2e, NoArgumentsOpensTheStartPageMaximisedAndWritesTheOffer) {
  LiveProgram live({});
  const int code = live.Run([&] {
    ASSERT_TRUE(WaitFor([&] { return U8(live.P().boxes.Address(live.Box(1))) == "about:Tabs"; }));
    EXPECT_TRUE(WaitFor([&] {
      auto* top = dynamic_cast<Gtk::Window*>(live.Widget(mw8::超文本浏览框1)->get_toplevel());
      return top && top->is_maximized();
    }));
    EXPECT_TRUE(WaitFor([&] { return live.Caption() == " - KIVO浏览器M1"; }));
    // The title event of "about:Tabs" leaves the address bar focused with all of it selected.
    EXPECT_TRUE(WaitFor([&] { return live.Widget(mw8::编辑框1)->has_focus(); }));
    EXPECT_EQ(live.P().windows.GetInt(live.Main(mw8::编辑框1), Prop::SelLength), 10);
    // Maximised, the browse box still ends at the status bar.
    EXPECT_TRUE(WaitFor([&] {
      const int h = live.P().windows.GetInt(live.Main(""), Prop::Height);
      return live.Widget(mw8::超文本浏览框1)->get_allocated_height() == h - 116;
    }));
    Screenshot("main-start.png");
  });
  EXPECT_EQ(code, 0);
  const std::string ini = ReadFile(RunDirectory() + "/Collection.ini");
  EXPECT_NE(ini.find(Gb("[收藏夹配置]")), std::string::npos) << ini;
  EXPECT_NE(ini.find(Gb("收藏确认=about:Tabs")), std::string::npos) << ini;
  EXPECT_FALSE(std::filesystem::exists(RunDirectory() + "/Set save.ini"));
}

TEST_F(MainWindowE2e, TheRealExecutableExitsWithZeroWhenItsWindowCloses) {
  // A copy in a fresh folder keeps its files beside it.
  const std::string dir =
      std::filesystem::temp_directory_path() / ("kivo-e2e-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(KIVO_BINARY, dir + "/kivo",
                             std::filesystem::copy_options::overwrite_existing);
  const pid_t pid = fork();
  if (pid == 0) {
    execl((dir + "/kivo").c_str(), "kivo", nullptr);
    _exit(127);
  }
  std::string out, err;
  int status = 0;
  bool shown = false;
  for (int i = 0; i < 100 && !shown; ++i) {
    Glib::spawn_command_line_sync("xdotool search --sync --onlyvisible --name 'KIVO浏览器M1'", &out,
                                  &err, &status);
    shown = status == 0 && !out.empty();
    if (!shown) usleep(100000);
  }
  ASSERT_TRUE(shown);
  EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(dir + "/Collection.ini"); }, 10000));
  const std::string window = out.substr(0, out.find('\n'));
  // The user closes it: the window manager asks it to close. A key sent before a busy machine
  // has the window ready is lost, so while the window is still shown the user presses again;
  // once it is gone the program may still take a while to end (the sanitizer build checks for
  // leaks at exit).
  const auto windowShown = [&] {
    std::string found, foundErr;
    int searched = 0;
    Glib::spawn_command_line_sync("xdotool search --onlyvisible --name 'KIVO浏览器M1'", &found,
                                  &foundErr, &searched);
    return searched == 0 && found.find(window) != std::string::npos;
  };
  int code = -1;
  for (int i = 0; i < 300 * kDeadlineRoom; ++i) {
    if (i % 50 == 0 && windowShown()) {
      std::string ignoredOut, ignoredErr;
      Glib::spawn_command_line_sync(
          "xdotool windowactivate --sync " + window + " key --clearmodifiers alt+F4", &ignoredOut,
          &ignoredErr, nullptr);
    }
    if (waitpid(pid, &code, WNOHANG) == pid) break;
    usleep(100000);
  }
  if (waitpid(pid, nullptr, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    FAIL() << "the program did not end when its window closed";
  }
  EXPECT_TRUE(WIFEXITED(code));
  EXPECT_EQ(WEXITSTATUS(code), 0);
  EXPECT_NE(ReadFile(dir + "/Collection.ini").find(Gb("收藏确认=about:Tabs")), std::string::npos);
  std::filesystem::remove_all(dir);
}

// Where a widget lies on the screen.
Gdk::Rectangle OnScreen(Gtk::Widget& w) {
  int x = 0, y = 0;
  w.get_toplevel()->get_window()->get_origin(x, y);
  const Gdk::Rectangle r = RectIn(w, *w.get_toplevel());
  return Gdk::Rectangle(x + r.get_x(), y + r.get_y(), r.get_width(), r.get_height());
}

// The share of a rectangle of the screen that is drawn dark.
double DarkShare(const Gdk::Rectangle& r) {
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), r.get_x(), r.get_y(),
                                               r.get_width(), r.get_height());
  if (!shot) return 0;
  const int n = gdk_pixbuf_get_n_channels(shot), stride = gdk_pixbuf_get_rowstride(shot);
  const guchar* px = gdk_pixbuf_get_pixels(shot);
  int dark = 0, all = 0;
  for (int row = 0; row < r.get_height(); row += 2)
    for (int col = 0; col < r.get_width(); col += 2, ++all) {
      const guchar* p = px + row * stride + col * n;
      if (p[0] < 60 && p[1] < 60 && p[2] < 60) ++dark;
    }
  g_object_unref(shot);
  return all ? static_cast<double>(dark) / static_cast<double>(all) : 0;
}

TEST_F(MainWindowE2e, APageUnderAMenuIsDrawnAgainOnceTheMenuHasClosed) {
  LiveProgram live({server.Url("/dark.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Dark"));
    const Gdk::Rectangle page = OnScreen(*live.Widget(mw8::超文本浏览框1));
    ASSERT_TRUE(WaitFor([&] { return DarkShare(page) > 0.95; })) << DarkShare(page);
    ClickCentre(*live.Widget(mw8::菜单));
    Gtk::Widget* item = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (item = live.Widget(mw8::菜单打印)) && item->get_mapped(); }));
    Gdk::Rectangle covered = OnScreen(*item->get_toplevel());
    ASSERT_TRUE(covered.intersects(page)) << "the menu's items lie over the top of the page";
    covered.intersect(page);
    Xdo("key Escape");
    ASSERT_TRUE(WaitFor([&] { return !item->get_mapped(); }));
    EXPECT_TRUE(WaitFor([&] { return DarkShare(covered) > 0.95; })) << DarkShare(covered);
  });
}

}  // namespace
}  // namespace kivo::test
