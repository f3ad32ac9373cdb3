// What the desktop brings to the pages, end to end with the program in a process of its own:
// spelling marks and suggestions in a text field, read over AT-SPI as a screen reader reads
// the menu, dark pages when the desktop prefers a dark style, and the window's own font.
#include <glibmm/spawn.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "tests/e2e/LiveProgram.h"

namespace kivo::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kToolPages = KIVO_SOURCE_DIR "/tests/e2e/tool_pages.py";

// The program, started with the environment given on top of this one's, accessible to AT-SPI.
class Browser {
 public:
  Browser(const std::vector<std::string>& args, const std::vector<std::string>& environment) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string var = *e;
      const std::string key = var.substr(0, var.find('='));
      bool replaced = key == "NO_AT_BRIDGE";
      for (const std::string& mine : environment) replaced |= mine.substr(0, mine.find('=')) == key;
      if (!replaced) env.push_back(var);
    }
    env.insert(env.end(), environment.begin(), environment.end());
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
  GPid Pid() const { return m_pid; }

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

// The program's main window, once it shows.
std::string MainWindowId() {
  std::string window;
  WaitFor(
      [&] {
        window = Output("xdotool search --onlyvisible --classname kivo");
        return !window.empty();
      },
      20000);
  return window.substr(0, window.find('\n'));
}

// A right click at a point of the window until its menu shows; the menu's items as a screen
// reader reads them, one a line ("" when none showed).
std::string MenuAt(const std::string& window, int x, int y) {
  std::string items;
  WaitFor(
      [&] {
        Output("xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
               std::to_string(y) + " click 3");
        int status = -1;
        items = Output("/usr/bin/python3 " KIVO_SOURCE_DIR "/tests/e2e/accessible_menu.py " +
                           std::string(KIVO_APP_ID) + " 5",
                       &status);
        return status == 0;
      },
      60000);
  return items;
}

// Escape until no menu shows any more, so the next click goes to the page.
void CloseMenu() {
  WaitFor(
      [&] {
        Output("xdotool key Escape");
        int status = -1;
        Output("/usr/bin/python3 " KIVO_SOURCE_DIR "/tests/e2e/accessible_menu.py " +
                   std::string(KIVO_APP_ID) + " 0.5",
               &status);
        return status != 0;
      },
      15000);
}

TEST(DesktopPagesE2e, AMisspeltEnglishWordGetsSuggestionsInTheMenuAndChineseStaysUnmarked) {
  PageServer server(kToolPages);
  Browser browser({server.Url("/words.html")}, {"LANG=en_US.UTF-8"});
  const std::string window = MainWindowId();
  ASSERT_FALSE(window.empty());
  Output("xdotool windowactivate --sync " + window);
  Output("xdotool mousemove --window " + window + " 300 250 click 1");
  // The field filled with one misspelt word, so the click lands on one of them.
  std::string words;
  for (int i = 0; i < 30; ++i) words += "speling ";
  Output("xdotool type --delay 2 '" + words + "'");
  Pump(1500);
  const std::string items = MenuAt(window, 300, 250);
  Screenshot("spelling-suggestions.png");
  EXPECT_NE(items.find("spelling\n"), std::string::npos) << items;
  EXPECT_NE(items.find("添加到词典"), std::string::npos) << items;
  EXPECT_NE(items.find("忽略"), std::string::npos) << items;
  EXPECT_NE(items.find("粘贴"), std::string::npos) << items;
  CloseMenu();
  // Chinese text: no suggestion and nothing to learn. The page fills the field at F2; the key
  // is pressed again until the page says the field holds the Han words and nothing else, since
  // a key lost under load would leave the English words under the pointer. Four words a line,
  // and the click lands inside the third.
  const auto holdsChinese = [&] {
    return Output("xdotool getwindowname " + window).find("只有中文120") != std::string::npos;
  };
  WaitFor(
      [&] {
        Output("xdotool mousemove --window " + window + " 300 250 click 1 key F2");
        return WaitFor(holdsChinese, 3000);
      },
      30000);
  ASSERT_TRUE(holdsChinese()) << Output("xdotool getwindowname " + window);
  Pump(1500);
  const std::string chineseItems = MenuAt(window, 340, 250);
  EXPECT_NE(chineseItems.find("粘贴"), std::string::npos) << chineseItems;
  EXPECT_EQ(chineseItems.find("添加到词典"), std::string::npos) << chineseItems;
  EXPECT_EQ(chineseItems.find("忽略"), std::string::npos) << chineseItems;
  CloseMenu();
}

// A desktop portal answering the colour scheme, on this test's own session bus.
class Portal {
 public:
  explicit Portal(int scheme) {
    const std::vector<std::string> argv{
        "/usr/bin/python3", KIVO_SOURCE_DIR "/tests/e2e/fake_portal.py", std::to_string(scheme)};
    int out = -1;
    Glib::spawn_async_with_pipes("", argv, Glib::SPAWN_DO_NOT_REAP_CHILD,
                                 Glib::SlotSpawnChildSetup(), &m_pid, &m_in, &out);
    FILE* f = fdopen(out, "r");
    char line[16] = {};
    if (!f || !fgets(line, sizeof line, f)) ADD_FAILURE() << "the portal did not start";
    if (f) fclose(f);
  }
  ~Portal() {
    close(m_in);
    int status = 0;
    for (int i = 0; i < 100 && waitpid(m_pid, &status, WNOHANG) == 0; ++i) usleep(20000);
    if (waitpid(m_pid, &status, WNOHANG) == 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, &status, 0);
    }
  }
  Portal(const Portal&) = delete;
  Portal& operator=(const Portal&) = delete;

 private:
  GPid m_pid = 0;
  int m_in = -1;
};

TEST(DesktopPagesE2e, PagesSeeADarkSchemeOnlyWhenTheDesktopPrefersOne) {
  const fs::path dir = fs::temp_directory_path() / ("kivo-scheme-" + std::to_string(getpid()));
  const struct {
    const char* what;
    bool gtkPrefersDark;
    int portalScheme;  // -1: no portal
    bool dark;
  } cases[] = {
      {"a light desktop", false, -1, false},
      {"GTK's dark preference", true, -1, true},
      {"the portal's dark scheme", false, 1, true},
      {"the portal's light scheme over GTK's dark", true, 2, false},
      {"the portal without a preference", false, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directories(dir / "gtk-3.0");
    std::ofstream(dir / "gtk-3.0" / "settings.ini")
        << "[Settings]\ngtk-application-prefer-dark-theme=" << (c.gtkPrefersDark ? 1 : 0) << "\n";
    std::unique_ptr<Portal> portal;
    if (c.portalScheme >= 0) portal = std::make_unique<Portal>(c.portalScheme);
    PageServer server(kToolPages);
    {
      Browser browser({server.Url("/scheme.html")}, {"XDG_CONFIG_HOME=" + dir.string()});
      EXPECT_TRUE(
          WaitFor([&] { return server.Log().find("/report?dark=") != std::string::npos; }, 30000));
      const std::string expected = std::string("/report?dark=") + (c.dark ? "true" : "false");
      // The portal's answer may come after the first paint: the page is asked again.
      if (server.Log().find(expected) == std::string::npos) {
        Pump(1000);
        Output("xdotool search --onlyvisible --classname kivo key --clearmodifiers F5");
      }
      EXPECT_TRUE(WaitFor([&] { return server.Log().find(expected) != std::string::npos; }, 10000))
          << server.Log();
      if (c.dark && c.portalScheme < 0) Screenshot("dark-page.png");
    }
  }
  fs::remove_all(dir);
}

// The fonts a process has mapped, by file name, one a line.
std::string MappedFonts(GPid pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::set<std::string> fonts;
  for (std::string line; std::getline(maps, line);) {
    const std::string name = line.substr(line.rfind('/') + 1);
    if (name.size() > 4 && (name.ends_with(".ttf") || name.ends_with(".ttc"))) fonts.insert(name);
  }
  std::string out;
  for (const std::string& f : fonts) out += f + "\n";
  return out;
}

// The screen's pixels once they have stopped changing (the same three times running) and differ
// from unlike; "" when that does not come within ms.
std::string SettledScreen(const fs::path& file, const std::string& unlike, int ms) {
  std::string last;
  int same = 0;
  for (int waited = 0; waited < ms * kDeadlineRoom; waited += 200) {
    Output("import -window root -depth 8 rgb:" + file.string());
    std::ifstream in(file, std::ios::binary);
    const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    same = !now.empty() && now == last && now != unlike ? same + 1 : 0;
    if (same == 2) return now;
    last = now;
    Pump(200);
  }
  return "";
}

// The window and its menu, once with its own font and once with the whole font only: the same
// pixels, and only the whole font's run has the whole font mapped. The caret does not blink, so
// both screens can be the same.
TEST(DesktopPagesE2e, TheWindowDrawsItsChineseTextsFromItsOwnFontAsFromTheWholeFont) {
  const fs::path dir = fs::temp_directory_path() / ("kivo-font-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "gtk-3.0");
  fs::create_directories(dir / "no-fonts");
  std::ofstream(dir / "gtk-3.0" / "settings.ini") << "[Settings]\ngtk-cursor-blink=false\n";
  PageServer server;
  std::string fonts[2], screens[2];
  for (int whole = 0; whole < 2; ++whole) {
    SCOPED_TRACE(whole ? "the whole font" : "the window's own font");
    // A profile each: the first run's session would give the second a menu item more.
    std::vector<std::string> environment{
        "XDG_CONFIG_HOME=" + dir.string(),
        "XDG_DATA_HOME=" + (dir / ("data" + std::to_string(whole))).string()};
    if (whole) environment.push_back("KIVO_FONTS_DIR=" + (dir / "no-fonts").string());
    Browser browser({server.Url("/a.html")}, environment);
    const std::string window = MainWindowId();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(WaitFor(
        [&] {
          return Output("xdotool getwindowname " + window).find("Page A") != std::string::npos;
        },
        20000));
    const fs::path raw = dir / (std::to_string(whole) + ".rgb");
    const std::string before = SettledScreen(raw, "", 20000);
    ASSERT_FALSE(before.empty());
    // 菜单.C open (its menu is a window of the program's more) and drawn to the end.
    const auto windows = [] {
      const std::string ids = Output("xdotool search --onlyvisible --classname kivo");
      return std::count(ids.begin(), ids.end(), '\n');
    };
    WaitFor(
        [&] {
          if (windows() < 2) Output("xdotool mousemove --window " + window + " 30 12 click 1");
          screens[whole] = SettledScreen(raw, before, 5000);
          return !screens[whole].empty() && windows() == 2;
        },
        40000);
    ASSERT_FALSE(screens[whole].empty());
    fonts[whole] = MappedFonts(browser.Pid());
    Output("xdotool key Escape");
  }
  EXPECT_NE(fonts[0].find("kivo-ui-han.ttf"), std::string::npos) << fonts[0];
  EXPECT_EQ(fonts[0].find("wqy-microhei.ttc"), std::string::npos) << fonts[0];
  EXPECT_EQ(fonts[1].find("kivo-ui-han.ttf"), std::string::npos) << fonts[1];
  EXPECT_NE(fonts[1].find("wqy-microhei.ttc"), std::string::npos) << fonts[1];
  if (screens[0] == screens[1]) {
    fs::remove_all(dir);
    return;
  }
  // Pictures of both and of where they differ, to look at.
  std::string size = Output("xdotool getdisplaygeometry");  // "1280 1024"
  size = "-size " + size.substr(0, size.find(' ')) + "x" +
         std::to_string(std::stoi(size.substr(size.find(' '))));
  for (const char* n : {"0", "1"})
    Output("convert " + size + " -depth 8 rgb:" + (dir / (std::string(n) + ".rgb")).string() + " " +
           (dir / (std::string(n) + ".png")).string());
  Output("compare " + (dir / "0.png").string() + " " + (dir / "1.png").string() + " " +
         (dir / "diff.png").string());
  ADD_FAILURE() << "the screens differ; see " << dir;
}

}  // namespace
}  // namespace kivo::test
