// Keyboard and screen-reader access end to end: the picture buttons' names and keys, the tab
// strip's arrows, and GTK's and WebKit's own texts in Chinese whatever the user's locale.
#include <signal.h>
#include <sys/wait.h>

#include "tabs/TabSet.h"
#include "tests/e2e/LiveProgram.h"
#include "ui8/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw8 = ui8::MainWindow;

class AccessE2e : public ::testing::Test {
 protected:
  void SetUp() override { RemoveIniFiles(); }

  // The name of the control that has the keyboard focus in the main window.
  std::string Focused(LiveProgram& live) {
    auto* top = dynamic_cast<Gtk::Window*>(live.Widget(mw8::编辑框1)->get_toplevel());
    Gtk::Widget* f = top ? top->get_focus() : nullptr;
    return f ? std::string(f->get_name()) : "";
  }
  int Current(LiveProgram& live) { return live.P().strips.CurrentTab(live.Main(mw8::高级选择夹1)); }
  int Length(LiveProgram& live) { return live.Prog().globals.BrowserList.Length(); }
  PageServer server;
};

TEST_F(AccessE2e, PictureButtonsReadTheirTooltipsAndWorkFromTheKeyboard) {
  LiveProgram live({server.Url("/a.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
    const struct {
      const char* button;
      const char* name;
    } buttons[] = {
        {mw8::图形按钮9, "收藏"}, {mw8::图形按钮10, "打开收藏"}, {mw8::图形按钮7, "主页"},
        {mw8::图形按钮4, "后退"}, {mw8::图形按钮5, "前进"},      {mw8::图形按钮3, "刷新"},
        {mw8::图形按钮2, "停止"}, {mw8::图形按钮1, "转到"},      {mw8::图形按钮6, "关闭选项卡"}};
    for (const auto& b : buttons) {
      Gtk::Widget* w = live.Widget(b.button);
      ASSERT_NE(w, nullptr) << b.button;
      EXPECT_EQ(std::string(atk_object_get_name(gtk_widget_get_accessible(w->gobj()))), b.name);
      EXPECT_EQ(std::string(w->get_tooltip_text()), b.name);
      EXPECT_TRUE(w->get_can_focus()) << b.button;
    }
    // Tab and Shift+Tab go along the toolbar from left to right and back, the focus shown.
    ClickCentre(*live.Widget(mw8::编辑框1));
    ASSERT_TRUE(WaitFor([&] { return Focused(live) == mw8::编辑框1; }));
    const std::vector<std::string> back = {mw8::图形按钮2, mw8::图形按钮3, mw8::图形按钮5,
                                           mw8::图形按钮4, mw8::图形按钮7, mw8::图形按钮10,
                                           mw8::图形按钮9};
    for (const std::string& name : back) {
      Xdo("key --clearmodifiers shift+Tab");
      EXPECT_TRUE(WaitFor([&] { return Focused(live) == name; })) << name << ": " << Focused(live);
      EXPECT_TRUE(live.Widget(name)->has_visible_focus()) << name;
    }
    Screenshot("picture-button-focus.png");
    const std::vector<std::string> on = {mw8::图形按钮10, mw8::图形按钮7, mw8::图形按钮4,
                                         mw8::图形按钮5,  mw8::图形按钮3, mw8::图形按钮2,
                                         mw8::编辑框1,    mw8::图形按钮1, mw8::高级选择夹1};
    for (const std::string& name : on) {
      Xdo("key --clearmodifiers Tab");
      EXPECT_TRUE(WaitFor([&] { return Focused(live) == name; })) << name << ": " << Focused(live);
    }
    // Enter and Space press the button with the focus: back, forward, refresh.
    live.TypeAddress(server.Url("/b.html"));
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page B"));
    ClickCentre(*live.Widget(mw8::编辑框1));
    for (int i = 0; i < 4; ++i) Xdo("key --clearmodifiers shift+Tab");
    ASSERT_TRUE(WaitFor([&] { return Focused(live) == mw8::图形按钮4; })) << Focused(live);
    Xdo("key --clearmodifiers Return");
    EXPECT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
    Xdo("key --clearmodifiers Tab");
    ASSERT_TRUE(WaitFor([&] { return Focused(live) == mw8::图形按钮5; })) << Focused(live);
    Xdo("key --clearmodifiers space");
    EXPECT_TRUE(live.WaitForTitle(live.Box(1), "Page B"));
    auto times = [&](const std::string& log, const std::string& target) {
      int n = 0;
      for (size_t at = log.find(target); at != std::string::npos; at = log.find(target, at + 1))
        ++n;
      return n;
    };
    const int loads = times(server.Log(), "/b.html");
    Xdo("key --clearmodifiers Tab");
    ASSERT_TRUE(WaitFor([&] { return Focused(live) == mw8::图形按钮3; })) << Focused(live);
    Xdo("key --clearmodifiers space");
    EXPECT_TRUE(WaitFor([&] { return times(server.Log(), "/b.html") == loads + 1; }))
        << server.Log();
  });
}

TEST_F(AccessE2e, TheArrowsMoveAlongTheTabStripOnceItHasTheFocus) {
  LiveProgram live({server.Url("/a.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
    OpenNewTab(live.Prog());
    OpenNewTab(live.Prog());
    ASSERT_EQ(Length(live), 3);
    // A new tab's page that finishes loading while it is in front takes the focus to the
    // address bar; both are loaded before the strip gets the keyboard.
    for (int box : {2, 3}) {
      ASSERT_TRUE(WaitFor([&] {
        return live.P().boxes.Loading(live.Box(box)).phase == LoadPhase::Loaded;
      })) << box;
    }
    Pump(200);
    Click(*live.Widget(mw8::高级选择夹1), 60, 12);
    ASSERT_TRUE(WaitFor([&] { return Current(live) == 0; }));
    // A click leaves the focus to the page; the keyboard reaches the strip after the go button.
    EXPECT_TRUE(WaitFor([&] { return Focused(live) == mw8::超文本浏览框1; })) << Focused(live);
    ClickCentre(*live.Widget(mw8::编辑框1));
    Xdo("key --clearmodifiers Tab Tab");
    ASSERT_TRUE(WaitFor([&] { return Focused(live) == mw8::高级选择夹1; })) << Focused(live);
    const struct {
      const char* key;
      int tab;
    } steps[] = {{"Right", 1}, {"Right", 2}, {"Left", 1}, {"Left", 0}, {"Right", 1}, {"Right", 2}};
    for (const auto& s : steps) {
      SCOPED_TRACE(std::string(s.key) + " to " + std::to_string(s.tab));
      Xdo(std::string("key --clearmodifiers ") + s.key);
      EXPECT_TRUE(WaitFor([&] { return Current(live) == s.tab; })) << Current(live);
      EXPECT_TRUE(WaitFor([&] {
        return live.P().windows.GetText(live.Main(mw8::编辑框1)) ==
               live.P().boxes.Address(live.Box(s.tab + 1));
      }));
      Pump(200);
      EXPECT_EQ(Focused(live), mw8::高级选择夹1);  // still there for the next arrow
      EXPECT_EQ(Length(live), 3);
    }
    // Onto the trailing tab: a new tab, ready for its address.
    Xdo("key --clearmodifiers Right");
    EXPECT_TRUE(WaitFor([&] { return Length(live) == 4 && Current(live) == 3; }));
    EXPECT_TRUE(WaitFor([&] { return Focused(live) == mw8::编辑框1; })) << Focused(live);
    EXPECT_EQ(U8(live.P().windows.GetText(live.Main(mw8::编辑框1))), "about:Tabs");
  });
}

// The real program in a process of its own, with the accessibility bridge on.
class Browser {
 public:
  Browser(const std::vector<std::string>& args, const std::vector<std::string>& locale) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string var = *e;
      const std::string key = var.substr(0, var.find('='));
      if (key != "NO_AT_BRIDGE" && key != "LANG" && key != "LANGUAGE" && key.rfind("LC_", 0) != 0)
        env.push_back(var);
    }
    env.insert(env.end(), locale.begin(), locale.end());
    std::vector<std::string> argv{KIVO_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    Glib::spawn_async("", argv, env, Glib::SPAWN_DO_NOT_REAP_CHILD, {}, &m_pid);
  }
  ~Browser() {
    kill(m_pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 250 && waitpid(m_pid, &status, WNOHANG) == 0; ++i) usleep(20000);
    if (waitpid(m_pid, &status, WNOHANG) == 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, &status, 0);
    }
  }
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;

 private:
  GPid m_pid = 0;
};

std::string Output(const std::string& command, int* status = nullptr) {
  std::string out, err;
  int s = -1;
  Glib::spawn_command_line_sync(command, &out, &err, &s);
  if (status) *status = s;
  return out;
}

bool HasChinese(const std::string& utf8) {
  for (gunichar c : Glib::ustring(utf8))
    if (c >= 0x4E00 && c <= 0x9FFF) return true;
  return false;
}

TEST(AccessE2eLocale, ThePagesContextMenuIsChineseWhateverTheLocale) {
  PageServer server;
  const std::vector<std::vector<std::string>> locales = {
      {"LANG=C"}, {"LANG=en_US.UTF-8", "LANGUAGE=en_US:en"}, {"LC_ALL=C", "LANG=en_US.UTF-8"}};
  for (const auto& locale : locales) {
    SCOPED_TRACE(locale.front());
    Browser browser({server.Url("/a.html")}, locale);
    // The window (by its class: under C a name in Chinese does not match), then a right click
    // on the page until its menu shows.
    std::string window;
    ASSERT_TRUE(WaitFor(
        [&] {
          window = Output("xdotool search --onlyvisible --classname kivo");
          return !window.empty();
        },
        20000));
    window = window.substr(0, window.find('\n'));
    std::string items;
    ASSERT_TRUE(WaitFor(
        [&] {
          Output("xdotool windowactivate --sync " + window);
          Output("xdotool mousemove --window " + window + " 300 250 click 3");
          int status = -1;
          // Debian's own Python, which python3-gi serves. The program is known over AT-SPI by
          // its program name, the application id.
          items = Output("/usr/bin/python3 " KIVO_SOURCE_DIR "/tests/e2e/accessible_menu.py " +
                             std::string(KIVO_APP_ID) + " 5",
                         &status);
          return status == 0;
        },
        30000))
        << "no menu over AT-SPI";
    std::vector<std::string> names;
    for (size_t at = 0; at < items.size();) {
      const size_t end = items.find('\n', at);
      names.push_back(items.substr(at, end - at));
      at = end == std::string::npos ? items.size() : end + 1;
    }
    EXPECT_GE(names.size(), 3u) << items;
    for (const std::string& name : names) EXPECT_TRUE(HasChinese(name)) << name;
    EXPECT_NE(items.find("重新加载"), std::string::npos) << items;
    Screenshot("context-menu-" + std::to_string(&locale - locales.data()) + ".png");
    Output("xdotool key Escape");
  }
}

}  // namespace
}  // namespace kivo::test
