// The keys and the mouse as a person uses them, zoom across a real restart, printing and full
// screen, in the real program against pages on 127.0.0.1.
#include <glibmm/spawn.h>

#include "platform/gtk/browse/Printing.h"
#include "tests/e2e/LiveProgram.h"
#include "ui8/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw8 = ui8::MainWindow;

namespace fs = std::filesystem;

class PageToolsE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveIniFiles();
    fs::remove(RunDirectory() + "/Zoom.ini");
  }
  PageServer server;
};

// A press of the mouse's button at a point of a widget, with keys held.
void Press(Gtk::Widget& w, int x, int y, int button, const std::string& held = "") {
  // An ASSERT in a helper returns from the helper alone, so after a failure here no button is
  // pressed and the calling test goes on. The widget must be mapped before its point can be turned
  // into a place on the screen.
  ASSERT_TRUE(WaitFor([&] { return w.get_mapped(); }));
  int sx = 0, sy = 0;
  ScreenPoint(w, x, y, sx, sy);
  Xdo("mousemove " + std::to_string(sx) + " " + std::to_string(sy));
  Pump(150);
  // The held key goes down, the button clicks and the key comes up in one xdotool command, as in
  // "keydown ctrl click 1 keyup ctrl", so the key is held for this click and not for a later step.
  if (held.empty())
    Xdo("click " + std::to_string(button));
  else
    Xdo("keydown " + held + " click " + std::to_string(button) + " keyup " + held);
  Pump(200);
}

// Counts overlapping matches too, since the search resumes one character after the last hit: "aa"
// is found twice in "aaa". The steps compare two such counts of the server's log, so a path that
// was requested earlier does not pass for a new request.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Both marks are negative, so neither can be mistaken for a real selection length, a focus flag of
// 0 or 1, or a zoom in percent.
constexpr int kWhole = -2;  // the address bar's whole text is selected
constexpr int kAny = -1;

// One program lives through the whole table, and each step starts from the tabs, focus, history
// and zoom the step before it left. Adding, removing or moving a step therefore changes what the
// later ones must expect.
TEST_F(PageToolsE2e, KeysAndClicksDoWhatTheUserExpects) {
  LiveProgram live({server.Url("/link.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Link page"));
    Gtk::Widget& page = *live.Widget(mw8::超文本浏览框1);
    Gtk::Widget& strip = *live.Widget(mw8::高级选择夹1);
    ClickCentre(page);  // the keys start with the focus in the page
    const std::string link = "Link page - KIVO浏览器M1", b = "Page B - KIVO浏览器M1";
    const std::string tabs = " - KIVO浏览器M1";
    // The keys are captured by copy: the action runs long after this call has returned, when a
    // reference to its parameter would dangle.
    auto key = [](const std::string& keys) {
      return [keys] { Xdo("key --clearmodifiers " + keys); };
    };
    auto onLink = [&](int button, const std::string& held) {
      return [&page, button, held] { Press(page, 100, 60, button, held); };
    };
    // Tabs lie 143 pixels apart, so the click lands 60 pixels into tab i: x is 60 for tab 0 and
    // 346 for tab 2.
    auto onTab = [&](int i, int button) {
      return [&strip, i, button] { Press(strip, 143 * i + 60, 12, button); };
    };
    // The tab count includes the trailing tab, which holds no page: one page and one opened link
    // make 3. Moving between pages passes over it, so with 4 tabs Ctrl+Shift+Tab goes from tab 0
    // to tab 2, and Ctrl+Tab from tab 2 back to 0. The zoom stays unchecked unless a step gives
    // one.
    const struct {
      const char* what;
      std::function<void()> act;
      std::string caption;
      int tabs, current;
      int barFocused;  // 1, 0 or kAny
      int selection;
      const char* asked;  // a request the server then sees ("" none to wait for)
      int zoom = kAny;    // the page in front's, in percent
    } steps[] = {
        {"middle click on a link", onLink(2, ""), link, 3, 0, 0, 0, "/b.html"},
        {"Ctrl+click on a link", onLink(1, "ctrl"), link, 4, 0, 0, 0, "/b.html"},
        {"Ctrl+Tab", key("ctrl+Tab"), b, 4, 1, 0, kAny, ""},
        {"Ctrl+Shift+Tab", key("ctrl+shift+Tab"), link, 4, 0, 0, kAny, ""},
        {"Ctrl+Shift+Tab wraps", key("ctrl+shift+Tab"), b, 4, 2, 0, kAny, ""},
        {"Ctrl+Tab wraps past the trailing tab", key("ctrl+Tab"), link, 4, 0, 0, kAny, ""},
        {"Ctrl+9", key("ctrl+9"), b, 4, 2, 0, kAny, ""},
        {"Ctrl+1", key("ctrl+1"), link, 4, 0, 0, kAny, ""},
        {"Ctrl+PgDn", key("ctrl+Next"), b, 4, 1, 0, kAny, ""},
        {"Ctrl+PgUp", key("ctrl+Prior"), link, 4, 0, 0, kAny, ""},
        {"Ctrl+L", key("ctrl+l"), link, 4, 0, 1, kWhole, ""},
        {"End in the bar", key("End"), link, 4, 0, 1, 0, ""},
        {"Ctrl+A in the bar", key("ctrl+a"), link, 4, 0, 1, kWhole, ""},
        {"Ctrl+Tab from the bar", key("ctrl+Tab"), b, 4, 1, 0, kAny, ""},
        {"F6", key("F6"), b, 4, 1, 1, kWhole, ""},
        {"Ctrl+Shift+Tab from the bar", key("ctrl+shift+Tab"), link, 4, 0, 0, kAny, ""},
        {"Alt+D", key("alt+d"), link, 4, 0, 1, kWhole, ""},
        {"F5 from the bar", key("F5"), link, 4, 0, 1, kAny, "/link.html"},
        {"middle click on tab 0 does nothing", onTab(0, 2), link, 4, 0, kAny, kAny, ""},
        {"middle click on the trailing tab does nothing", onTab(3, 2), link, 4, 0, kAny, kAny, ""},
        {"middle click on tab 2", onTab(2, 2), link, 3, 0, kAny, kAny, ""},
        {"Ctrl+T", key("ctrl+t"), tabs, 4, 2, 1, 10, ""},
        {"Ctrl+W", key("ctrl+w"), b, 3, 1, 0, kAny, ""},
        {"Ctrl+F4", key("ctrl+F4"), link, 2, 0, 0, kAny, ""},
        {"Ctrl+W on tab 0 does nothing", key("ctrl+w"), link, 2, 0, 0, kAny, ""},
        {"Ctrl+R", key("ctrl+r"), link, 2, 0, 0, kAny, "/link.html"},
        {"a click on the link", onLink(1, ""), b, 2, 0, 0, kAny, "/b.html"},
        {"Alt+Left", key("alt+Left"), link, 2, 0, 0, kAny, ""},
        {"Alt+Right", key("alt+Right"), b, 2, 0, 0, kAny, ""},
        {"mouse button 8", [&] { Press(page, 300, 200, 8); }, link, 2, 0, 0, kAny, ""},
        {"mouse button 9", [&] { Press(page, 300, 200, 9); }, b, 2, 0, 0, kAny, ""},
        {"mouse button 8 over the toolbar", [&] { Press(*live.Widget(mw8::图形按钮3), 5, 5, 8); },
         link, 2, 0, 0, kAny, ""},
        {"Shift+F5", key("shift+F5"), link, 2, 0, 0, kAny, "/link.html"},
        {"Ctrl+plus", key("ctrl+plus"), link, 2, 0, 0, kAny, "", 110},
        {"Ctrl+wheel up", [&] { Press(page, 300, 200, 4, "ctrl"); }, link, 2, 0, 0, kAny, "", 120},
        {"Ctrl+wheel down", [&] { Press(page, 300, 200, 5, "ctrl"); }, link, 2, 0, 0, kAny, "",
         110},
        {"Ctrl+minus", key("ctrl+minus"), link, 2, 0, 0, kAny, "", 100},
        {"Ctrl+minus again", key("ctrl+minus"), link, 2, 0, 0, kAny, "", 90},
        {"Ctrl+0", key("ctrl+0"), link, 2, 0, 0, kAny, "", 100},
    };
    const ComponentRef bar = live.Main(mw8::编辑框1), stripRef = live.Main(mw8::高级选择夹1);
    auto selection = [&] { return live.P().windows.GetInt(bar, Prop::SelLength); };
    // Read anew on each poll, because a step can change the address while it is being waited for;
    // the selection covers the whole text when its length equals this size.
    auto whole = [&] { return static_cast<int>(live.P().windows.GetText(bar).size()); };
    for (const auto& s : steps) {
      SCOPED_TRACE(s.what);
      // The server's log is read only for a step that waits for a request: each read starts
      // a process, which a loaded machine takes its time over.
      const std::string logBefore = *s.asked ? server.Log() : "";
      s.act();
      // All conditions must hold in the same poll, since values seen at different moments could
      // belong to states in between. The log comes after the caption, tab, selection and focus
      // checks, so the costly read is made only once those match. Its count must have grown, not
      // just be above zero: "/b.html" is requested by several steps.
      auto seen = [&] {
        const bool focused = live.Widget(mw8::编辑框1)->has_focus();
        const int sel = selection();
        return live.Caption() == s.caption && live.P().strips.TabCount(stripRef) == s.tabs &&
               live.P().strips.CurrentTab(stripRef) == s.current &&
               (s.selection == kAny || sel == (s.selection == kWhole ? whole() : s.selection)) &&
               (s.barFocused == kAny || focused == (s.barFocused == 1)) &&
               (!*s.asked || Count(server.Log(), s.asked) > Count(logBefore, s.asked)) &&
               (s.zoom == kAny || live.P().tools.Zoom(live.Prog().CurrentBrowseBox()) == s.zoom);
      };
      // A failure does not end the table, so the later steps are still tried. The message is put
      // together only on failure; its substr shows what the server logged since the step began and
      // relies on a log that only grows, as it would throw on a shorter one.
      EXPECT_TRUE(WaitFor(seen, 10000))
          << "caption " << live.Caption() << ", " << live.P().strips.TabCount(stripRef)
          << " tabs, tab " << live.P().strips.CurrentTab(stripRef) << " current, bar focused "
          << live.Widget(mw8::编辑框1)->has_focus() << ", selected " << selection() << " of "
          << whole() << ", zoom " << live.P().tools.Zoom(live.Prog().CurrentBrowseBox())
          << ", server saw " << (*s.asked ? server.Log().substr(logBefore.size()) : "-");
      Pump(200);
    }
    Screenshot("keys-after.png");
  });
}

// The real executable, copied to a folder of its own, started on one address; a person's keys
// through the window manager, and the window's caption read back from the display.
class RealProgram {
 public:
  // Starts the program and waits for its window for 300 polls with 100 ms between them, so at
  // least 30 seconds. If none appears, the window id stays empty and the constructor still
  // returns, so callers must check Shown() before sending keys.
  RealProgram(const fs::path& dir, const std::string& address) {
    m_pid = fork();
    if (m_pid == 0) {
      execl((dir / "kivo").c_str(), "kivo", address.c_str(), nullptr);
      // Reached only if the executable could not be started. The child is a copy of the test
      // process, and a plain exit would run the test's own exit handlers and flush its buffered
      // output a second time.
      _exit(127);
    }
    for (int i = 0; i < 300 && m_window.empty(); ++i) {
      const std::string found = Run("xdotool search --onlyvisible --name 'KIVO浏览器M1'");
      // The search prints one window id to a line; the first is taken. With no match the output is
      // empty and the loop goes on.
      m_window = found.substr(0, found.find('\n'));
      if (m_window.empty()) usleep(100000);
    }
  }
  // A test that leaves early on a failed ASSERT would otherwise leave the program running. A
  // result of 0 from waitpid means it still runs; if it has ended by itself, that same call has
  // already collected it. After the kill, the blocking wait keeps a zombie from staying behind.
  ~RealProgram() {
    if (m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  bool Shown() const { return !m_window.empty(); }
  std::string Caption() const {
    const std::string name = Run("xdotool getwindowname " + m_window);
    return name.substr(0, name.find('\n'));
  }
  // The page's width in CSS pixels, as its title tells it; 0 before it has told.
  int PageWidth() const {
    // A caption such as "w1016 - KIVO浏览器M1" gives 1016, as atoi stops at the space. A title that
    // starts with "w" but has no digits after it gives 0, the same as a page that has not told its
    // width.
    const std::string c = Caption();
    if (c.size() < 2 || c[0] != 'w') return 0;
    return std::atoi(c.c_str() + 1);
  }
  // Returns the first width that good accepts, or after the last poll whatever was read last,
  // which may be 0 or a width that was refused. A timeout is not reported apart, so callers check
  // the returned number themselves.
  int WaitForPageWidth(const std::function<bool(int)>& good) const {
    int width = 0;
    for (int i = 0; i < 300 * kDeadlineRoom; ++i) {
      width = PageWidth();
      if (width > 0 && good(width)) return width;
      usleep(50000);
    }
    return width;
  }
  void Keys(const std::string& keys) const {
    // The --sync makes xdotool wait until the window is active before it sends the keys, which go
    // to whichever window has the focus.
    Run("xdotool windowactivate --sync " + m_window + " key --clearmodifiers " + keys);
  }
  // The user closes the window, pressing again while it is still shown; the exit code.
  int Close() {
    // Polls for the exit with 100 ms between tries and presses Alt+F4 on polls 0, 50, 100 and so
    // on, but only while the window is still listed as visible. The result is -1 both when the
    // program died by a signal and when it never ended; in the second case the pid is kept and the
    // destructor kills the process.
    int code = -1;
    for (int i = 0; i < 300; ++i) {
      if (i % 50 == 0 && Run("xdotool search --onlyvisible --name 'KIVO浏览器M1'").find(m_window) !=
                             std::string::npos)
        Keys("alt+F4");
      if (waitpid(m_pid, &code, WNOHANG) == m_pid) {
        // The process has been collected, so its pid may be given to another one; clearing it
        // keeps the destructor from waiting for or killing a stranger.
        m_pid = -1;
        return WIFEXITED(code) ? WEXITSTATUS(code) : -1;
      }
      usleep(100000);
    }
    return -1;
  }

 private:
  // Runs the command without a shell; Glib splits the line and honours the quotes itself. A
  // non-zero exit gives an empty string, which is also how xdotool's search reports that it found
  // no window, so callers see "nothing found" and "failed" alike.
  static std::string Run(const std::string& command) {
    std::string out, err;
    int status = 0;
    Glib::spawn_command_line_sync(command, &out, &err, &status);
    return status == 0 ? out : "";
  }
  // Above zero only while there is a child to collect; it is -1 before the start, after a failed
  // fork and once Close() has seen the exit.
  pid_t m_pid = -1;
  std::string m_window;
};

// The program keeps Zoom.ini beside its executable, so a copy in a folder named after the test's
// pid starts with no remembered zoom and leaves other runs alone. The page puts its width into its
// title, which lets the test measure the zoom from outside the process.
TEST_F(PageToolsE2e, ASitesZoomIsRememberedAcrossARestartForThatSiteOnly) {
  const fs::path dir = fs::temp_directory_path() / ("kivo-zoom-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::copy_file(KIVO_BINARY, dir / "kivo", fs::copy_options::overwrite_existing);
  const std::string page = server.Url("/zoom.html");
  int normal = 0, zoomed = 0;
  {
    RealProgram kivo(dir, page);
    ASSERT_TRUE(kivo.Shown());
    normal = kivo.WaitForPageWidth([](int) { return true; });
    ASSERT_GT(normal, 300) << kivo.Caption();
    kivo.Keys("ctrl+plus");
    kivo.Keys("ctrl+equal");
    // Accepts a width only once it is at most the normal one divided by 1.18, which skips the
    // stage after the first key. With a normal width of 1016, 110 percent gives about 923, and 923
    // * 118 = 108914 is above 101600; 120 percent gives about 846, and 99828 passes.
    zoomed = kivo.WaitForPageWidth([&](int w) { return w * 118 <= normal * 100; });
    EXPECT_NEAR(normal * 100.0 / zoomed, 120.0, 1.5) << normal << " " << zoomed;
    Screenshot("zoom-120.png");
    EXPECT_EQ(kivo.Close(), 0);
  }
  // Read after the program has ended, so anything it writes while closing is included.
  const std::string file = ReadFile((dir / "Zoom.ini").string());
  EXPECT_NE(file.find(Gb("[缩放配置]")), std::string::npos) << file;
  // The entry is named by the host alone, without the server's port, and holds the zoom in
  // percent.
  EXPECT_NE(file.find("127.0.0.1=120"), std::string::npos) << file;
  {
    RealProgram kivo(dir, page);
    ASSERT_TRUE(kivo.Shown());
    EXPECT_EQ(kivo.WaitForPageWidth([&](int w) { return w == zoomed; }), zoomed);
    EXPECT_EQ(kivo.Close(), 0);
  }
  {
    // The same server under another host name: a site of its own, at its designed size.
    RealProgram kivo(dir, "http://localhost:" + std::to_string(server.Port()) + "/zoom.html");
    ASSERT_TRUE(kivo.Shown());
    EXPECT_EQ(kivo.WaitForPageWidth([&](int w) { return w == normal; }), normal);
    EXPECT_EQ(kivo.Close(), 0);
  }
  // Showing a site at its normal size adds no entry, and loading the zoomed site again does not
  // rewrite its own: the file is the same byte for byte.
  EXPECT_EQ(ReadFile((dir / "Zoom.ini").string()), file);
  fs::remove_all(dir);
}

TEST_F(PageToolsE2e, APagePrintsToAPdfFileThroughWebKitsPrintOperation) {
  const fs::path pdf =
      fs::temp_directory_path() / ("kivo-print-" + std::to_string(getpid()) + ".pdf");
  // A file left under this name could satisfy the checks below even if nothing were printed.
  fs::remove(pdf);
  LiveProgram live({server.Url("/a.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
    auto* view = WEBKIT_WEB_VIEW(live.Widget(mw8::超文本浏览框1)->gobj());
    GtkPrintSettings* settings = gtk_print_settings_new();
    // GTK names its file printer in the language the program chose.
    gtk_print_settings_set_printer(settings, g_dgettext("gtk30", "Print to File"));
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    // Needs an absolute path and returns a new string; the settings store a copy of it, so it is
    // freed right after it is set.
    gchar* uri = g_filename_to_uri(pdf.c_str(), nullptr, nullptr);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
    // -1 until the print operation reports, then 1 or 0. The callback shares ownership of the
    // number, because it may still come after a timed-out wait has left this block and its locals
    // are gone.
    auto printed = std::make_shared<int>(-1);
    gtk::PrintWithSettings(view, settings, [printed](bool ok) { *printed = ok ? 1 : 0; });
    g_object_unref(settings);
    ASSERT_TRUE(WaitFor([&] { return *printed >= 0; }, 30000));
    EXPECT_EQ(*printed, 1);
  });
  // The header, the size and the end mark together tell a finished document from an empty or
  // cut-off one, since a PDF's "%%EOF" stands at its end.
  const std::string bytes = ReadFile(pdf.string());
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
  EXPECT_GT(bytes.size(), 1000u);
  EXPECT_NE(bytes.find("%%EOF"), std::string::npos);
  fs::remove(pdf);
}

TEST_F(PageToolsE2e, CtrlPAndTheMenusPrintItemOpenThePrintDialog) {
  LiveProgram live({server.Url("/a.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
    ClickCentre(*live.Widget(mw8::超文本浏览框1));
    const std::function<void()> openers[] = {
        [] { Xdo("key --clearmodifiers ctrl+p"); },
        [] { ChooseMenuItem(mw8::菜单, mw8::菜单打印); },
    };
    int shown = 0;
    for (const auto& open : openers) {
      const int before = shown;
      // Set up before the opener runs, so the dialog cannot appear unnoticed. Cancelling closes it
      // without printing, and the counter shows that each way opened exactly one dialog.
      WhenShown("GtkPrintUnixDialog", [&shown](Gtk::Window& dialog) {
        ++shown;
        Screenshot("print-dialog-" + std::to_string(shown) + ".png");
        if (auto* d = dynamic_cast<Gtk::Dialog*>(&dialog)) d->response(Gtk::RESPONSE_CANCEL);
      });
      open();
      EXPECT_TRUE(WaitFor([&] { return shown == before + 1; }, 15000));
      // The first dialog must be gone before the second opener runs, or its keys and clicks could
      // meet a dialog still on screen. A GTK widget without a name of its own gives its type's
      // name, which is what is compared here.
      EXPECT_TRUE(WaitFor([&] {
        for (auto* top : Gtk::Window::list_toplevels())
          if (top->get_name() == "GtkPrintUnixDialog" && top->get_mapped()) return false;
        return true;
      }));
    }
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(live.Caption(), "Page A - KIVO浏览器M1");
  });
}

TEST_F(PageToolsE2e, FullScreenGivesThePageTheWholeScreenAndTheLayoutRuleRunsAgainAfter) {
  LiveProgram live({server.Url("/zoom.html")});
  live.Run([&] {
    Gtk::Widget& page = *live.Widget(mw8::超文本浏览框1);
    auto* window = dynamic_cast<Gtk::Window*>(page.get_toplevel());
    ASSERT_TRUE(WaitFor([&] { return live.Caption().rfind("w", 0) == 0; })) << live.Caption();
    const int screenW = window->get_screen()->get_width();
    const int screenH = window->get_screen()->get_height();
    // Taken before any full screen, as these are the sizes that designed() expects to find again
    // afterwards.
    const int w = live.P().windows.GetInt(live.Main(""), Prop::Width);
    const int h = live.P().windows.GetInt(live.Main(""), Prop::Height);
    const char* chrome[] = {mw8::编辑框1,   mw8::高级选择夹1, mw8::状态条1, mw8::图形按钮9,
                            mw8::图形按钮1, mw8::图形按钮6,   mw8::分组框1, mw8::菜单};
    auto fullscreen = [&] {
      // Asks for the state the window manager has reported, not for what the program requested;
      // the underlying window is null until the widget is realized.
      auto gw = window->get_window();
      return gw && (gw->get_state() & Gdk::WINDOW_STATE_FULLSCREEN);
    };
    auto pageCovers = [&](int width, int height, int x, int y) {
      int sx = -1, sy = -1;
      ScreenPoint(page, 0, 0, sx, sy);
      return page.get_allocated_width() == width && page.get_allocated_height() == height &&
             sx == x && sy == y;
    };
    auto onScreen = [&] {
      int sx = 0, sy = 0;
      ScreenPoint(page, 0, 0, sx, sy);
      return std::to_string(page.get_allocated_width()) + "x" +
             std::to_string(page.get_allocated_height()) + " at " + std::to_string(sx) + "," +
             std::to_string(sy);
    };
    // A control with no widget counts as hidden, the same as one that exists but is not mapped.
    auto chromeHidden = [&] {
      for (const char* c : chrome)
        if (Gtk::Widget* widget = live.Widget(c); widget && widget->get_mapped()) return false;
      return true;
    };
    // The layout rule in numbers: a window of 1000 by 700 gives a page of 992 by 584 and an
    // address bar 726 wide. The place on the screen is left out, because the window may reach its
    // size before its position.
    auto designed = [&] {
      return !fullscreen() && page.get_allocated_width() == w - 8 &&
             page.get_allocated_height() == h - 116 &&
             live.P().windows.GetInt(live.Main(mw8::编辑框1), Prop::Width) == w - 274 &&
             live.Widget(mw8::编辑框1)->get_mapped() && live.Widget(mw8::状态条1)->get_mapped();
    };
    int x0 = 0, y0 = 0;
    ScreenPoint(page, 0, 0, x0, y0);
    Click(page, 600, 300);

    // F11: the page alone on the whole screen.
    Xdo("key --clearmodifiers F11");
    EXPECT_TRUE(WaitFor([&] { return fullscreen() && pageCovers(screenW, screenH, 0, 0); }))
        << onScreen();
    EXPECT_TRUE(WaitFor(chromeHidden));
    // The mode tells who asked: Window for F11, Page for an element's own request. The window
    // looks equally full in both cases, so the size checks alone could not tell them apart.
    EXPECT_EQ(live.P().tools.Fullscreen(live.Main("")), FullscreenMode::Window);
    // The page's own title confirms that its content was laid out anew at the screen's width, not
    // just that the widget around it grew.
    EXPECT_TRUE(WaitFor([&] {
      return live.Caption() == "w" + std::to_string(screenW) + " - KIVO浏览器M1";
    })) << live.Caption();
    Screenshot("fullscreen.png");
    Xdo("key --clearmodifiers F11");
    EXPECT_TRUE(WaitFor(designed)) << onScreen();
    // The window manager puts the window back in its place after its size.
    EXPECT_TRUE(WaitFor([&] { return pageCovers(w - 8, h - 116, x0, y0); })) << onScreen();

    // A page's own request: its element covers the screen; Esc gives the page its place back.
    ASSERT_TRUE(WaitForPageDrawn(&page));
    Click(page, 150, 110);  // the page's full screen button
    EXPECT_TRUE(WaitFor([&] { return fullscreen() && pageCovers(screenW, screenH, 0, 0); }))
        << onScreen();
    EXPECT_EQ(live.P().tools.Fullscreen(live.Main("")), FullscreenMode::Page);
    EXPECT_TRUE(WaitFor(chromeHidden));
    Screenshot("fullscreen-page.png");
    Xdo("key --clearmodifiers Escape");
    EXPECT_TRUE(WaitFor(designed)) << onScreen();
    EXPECT_EQ(live.P().tools.Fullscreen(live.Main("")), FullscreenMode::Off);
    // And F11 ends a page's full screen as well.
    ASSERT_TRUE(WaitForPageDrawn(&page));
    Click(page, 150, 110);
    EXPECT_TRUE(WaitFor([&] { return fullscreen() && pageCovers(screenW, screenH, 0, 0); }));
    Xdo("key --clearmodifiers F11");
    EXPECT_TRUE(WaitFor(designed)) << onScreen();
    EXPECT_EQ(live.P().tools.Fullscreen(live.Main("")), FullscreenMode::Off);

    // The window manager takes the window off the screen by itself (asked as another program
    // would ask it): the controls come back all the same.
    Xdo("key --clearmodifiers F11");
    EXPECT_TRUE(WaitFor([&] { return fullscreen() && pageCovers(screenW, screenH, 0, 0); }));
    // Goes straight to the GTK window, past the program's own F11 handling, so the program can
    // learn of the change only from the window's new state.
    window->unfullscreen();
    EXPECT_TRUE(WaitFor(designed)) << onScreen();
    EXPECT_EQ(live.P().tools.Fullscreen(live.Main("")), FullscreenMode::Off);
    // Another page in front ends a page's own full screen: it belongs to that page.
    ASSERT_TRUE(WaitForPageDrawn(&page));
    Click(page, 150, 110);
    EXPECT_TRUE(WaitFor([&] { return fullscreen() && pageCovers(screenW, screenH, 0, 0); }));
    Xdo("key --clearmodifiers ctrl+t");
    // The new tab is now in front, so designed(), which measures the first page's widget, is not
    // used; the address bar being back and the mode being Off stand in for it.
    EXPECT_TRUE(WaitFor([&] {
      return !fullscreen() && live.Prog().globals.BrowserList.Length() == 2 &&
             live.Widget(mw8::编辑框1)->get_mapped() &&
             live.P().tools.Fullscreen(live.Main("")) == FullscreenMode::Off;
    }));
  });
}

}  // namespace
}  // namespace kivo::test
