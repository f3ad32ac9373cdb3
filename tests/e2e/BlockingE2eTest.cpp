// Ads and trackers blocked in the real program, with a small list of the test's own converted
// by the build's converter and compiled by WebKit (through the build's compiler): a listed
// script is never asked for, an excepted one is, a hidden element is hidden, a page a rule of
// no type names still opens in a tab; the first page after a start is filtered; the menu's
// switch, the site's switch over a restart, file: pages, and a Blocking.ini that cannot be
// written.
#include "tests/e2e/LiveProgram.h"
#include "tests/support/PageScript.h"
#include "ui8/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw8 = ui8::MainWindow;
namespace fs = std::filesystem;

constexpr const char* kPages = KIVO_SOURCE_DIR "/tests/e2e/filter_pages.py";

class BlockingE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveIniFiles();
    fs::remove_all(Ini());
    fs::create_directories(filters);
    std::ofstream(root + "/list.txt") << "[Adblock Plus 2.0]\n! the test's list\n"
                                         "||127.0.0.1^*/track/$script\n"
                                         "@@||127.0.0.1^*/track/allowed.js\n"
                                         "||127.0.0.1^*/listed/\n"
                                         "##.kivo-ad\n";
    std::string out, err;
    int status = 0;
    Glib::spawn_command_line_sync(
        std::string(KIVO_FILTER_CONVERT) + " " + filters + "/test " + root + "/list.txt", &out,
        &err, &status);
    ASSERT_EQ(status, 0) << err;
    ASSERT_TRUE(fs::exists(filters + "/test-1.json")) << out;
    setenv("KIVO_FILTERS_DIR", filters.c_str(), 1);
    setenv("KIVO_FILTER_COMPILER", KIVO_FILTER_COMPILER, 1);
  }
  void TearDown() override {
    unsetenv("KIVO_FILTERS_DIR");
    unsetenv("KIVO_FILTER_COMPILER");
    fs::remove_all(root);
    fs::remove_all(Ini());
  }
  static std::string Ini() { return RunDirectory() + "/Blocking.ini"; }

  std::string root =
      (fs::temp_directory_path() / ("kivo-blocking-" + std::to_string(getpid()))).string();
  std::string filters = root + "/filters";
  PageServer server{kPages};
  int loads = 0;
};

std::string Evaluate(LiveProgram& live, const std::string& script) {
  return PageScriptResult(live.Widget(mw8::超文本浏览框1), script, 10000);
}

std::string StatusBar(LiveProgram& live) {
  return U8(live.P().windows.GetText(live.Main(mw8::状态条1)));
}

// Loads the page anew (an address of its own each time) and waits till its scripts have run;
// whether the listed script was asked for, by what the server saw after the page.
struct Load {
  bool listedAsked = false, exceptedAsked = false, listedRan = false, untypedAsked = false;
};

// What the server saw of the page's scripts for query.
void ReadLog(PageServer& server, const std::string& query, Load& load) {
  const std::string log = server.Log();
  load.listedAsked = log.find("/track/ad.js?" + query) != std::string::npos;
  load.exceptedAsked = log.find("/track/allowed.js?" + query) != std::string::npos;
  load.untypedAsked = log.find("/listed/any.js?" + query) != std::string::npos;
}
Load LoadAds(LiveProgram& live, PageServer& server, int& loads, const std::string& file = "") {
  const std::string query = "n=" + std::to_string(++loads);
  const std::string address = file.empty() ? server.Url("/ads.html?" + query) : "file://" + file;
  live.P().boxes.SetAddress(live.Box(1), Gb(address));
  Load load;
  // This very page, once its scripts have run.
  const std::string here = "location.href == '" + address + "' && String(window.allowedRan)";
  if (!WaitFor([&] { return Evaluate(live, here) == "1"; }, 20000)) {
    ADD_FAILURE() << "the excepted script did not run on " << address;
    return load;
  }
  load.listedRan = Evaluate(live, "String(window.adRan)") == "1";
  ReadLog(server, query, load);
  return load;
}

// Loads until a load is filtered (the filters are ready), within a generous deadline.
bool LoadUntilFiltered(LiveProgram& live, PageServer& server, int& loads) {
  return WaitFor([&] { return !LoadAds(live, server, loads).listedRan; }, 60000);
}

void ChooseInPageMenu(LiveProgram& live, const std::string& caption) {
  Gtk::Widget* page = live.Widget(mw8::超文本浏览框1);
  ASSERT_NE(page, nullptr);
  int x = 0, y = 0;
  ScreenPoint(*page, 200, 200, x, y);
  Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 3");
  Gtk::Widget* item = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (auto* top : Gtk::Window::list_toplevels()) {
          if (!top->get_mapped()) continue;
          std::vector<GtkWidget*> pending{GTK_WIDGET(top->gobj())};
          while (!pending.empty() && !item) {
            GtkWidget* w = pending.back();
            pending.pop_back();
            if (GTK_IS_MENU_ITEM(w) && gtk_widget_get_mapped(w) &&
                caption == (gtk_menu_item_get_label(GTK_MENU_ITEM(w)) ?: ""))
              item = Glib::wrap(w);
            if (GTK_IS_CONTAINER(w)) {
              GList* children = gtk_container_get_children(GTK_CONTAINER(w));
              for (GList* c = children; c; c = c->next) pending.push_back(GTK_WIDGET(c->data));
              g_list_free(children);
            }
          }
        }
        return item != nullptr;
      },
      5000))
      << "no " << caption << " in the page's menu";
  ClickCentre(*item);
}

bool Ticked(LiveProgram& live) {
  return live.P().windows.GetInt(live.Main(mw8::菜单拦截广告), Prop::Checked) == 1;
}

TEST_F(BlockingE2e, AListedScriptIsNotAskedForAnExceptedOneIsAndAListedElementIsHidden) {
  LiveProgram live({});
  live.Run([&] {
    // The first start compiles the filters, and says so once.
    EXPECT_TRUE(WaitFor([&] { return StatusBar(live) == "正在准备广告拦截…"; }, 20000))
        << StatusBar(live);
    EXPECT_TRUE(Ticked(live));
    ASSERT_TRUE(LoadUntilFiltered(live, server, loads));
    const Load load = LoadAds(live, server, loads);
    EXPECT_FALSE(load.listedAsked);
    EXPECT_FALSE(load.listedRan);
    EXPECT_TRUE(load.exceptedAsked);
    EXPECT_FALSE(load.untypedAsked);
    EXPECT_TRUE(
        WaitFor([&] { return Evaluate(live, "getComputedStyle(ad).display") == "none"; }, 10000));
    EXPECT_EQ(Evaluate(live, "getComputedStyle(plain).display"), "block");
    // The rule of no type holds for a page's parts, not for the page a tab opens.
    live.P().boxes.SetAddress(live.Box(1), Gb(server.Url("/listed/page.html")));
    EXPECT_TRUE(WaitFor([&] { return Evaluate(live, "document.title") == "列出的网页"; }, 20000))
        << Evaluate(live, "location.href");
    EXPECT_NE(server.Log().find("/listed/page.html"), std::string::npos);
    // A file: page is never filtered: its listed script is asked for.
    const std::string file = root + "/ads.html";
    const std::string query = "n=" + std::to_string(loads + 1);
    std::ofstream(file) << "<html><head><title>本地</title><script src='"
                        << server.Url("/track/ad.js?" + query) << "'></script><script src='"
                        << server.Url("/track/allowed.js?" + query) << "'></script></head></html>";
    const Load local = LoadAds(live, server, loads, file);
    EXPECT_TRUE(local.listedRan);
    EXPECT_TRUE(local.listedAsked);
  });
}

TEST_F(BlockingE2e, TheFirstPageAfterAStartWithCompiledFiltersIsFiltered) {
  {
    LiveProgram live({});
    live.Run([&] { ASSERT_TRUE(LoadUntilFiltered(live, server, loads)); });
  }
  const std::string address = server.Url("/ads.html?n=first");
  LiveProgram again({address});
  again.Run([&] {
    ASSERT_TRUE(WaitFor(
        [&] {
          return Evaluate(again,
                          "location.href == '" + address + "' && String(window.allowedRan)") == "1";
        },
        20000));
    Load first;
    first.listedRan = Evaluate(again, "String(window.adRan)") == "1";
    ReadLog(server, "n=first", first);
    EXPECT_FALSE(first.listedRan);
    EXPECT_FALSE(first.listedAsked);
    EXPECT_TRUE(first.exceptedAsked);
  });
}

TEST_F(BlockingE2e, TheMenuSwitchTurnsBlockingOffAndOnForTheNextLoadAndKeepsIt) {
  LiveProgram live({});
  live.Run([&] {
    ASSERT_TRUE(LoadUntilFiltered(live, server, loads));
    ChooseMenuItem(mw8::菜单, mw8::菜单拦截广告);
    EXPECT_TRUE(WaitFor([&] {
      return StatusBar(live) == "已关闭广告和跟踪器拦截，网页下次载入时生效";
    })) << StatusBar(live);
    EXPECT_FALSE(Ticked(live));
    const Load off = LoadAds(live, server, loads);
    EXPECT_TRUE(off.listedAsked);
    EXPECT_TRUE(off.listedRan);
    EXPECT_NE(ReadFile(Ini()).find(Gb("开启=0")), std::string::npos) << ReadFile(Ini());
    ChooseMenuItem(mw8::菜单, mw8::菜单拦截广告);
    EXPECT_TRUE(
        WaitFor([&] { return StatusBar(live) == "已开启广告和跟踪器拦截，网页下次载入时生效"; }));
    EXPECT_TRUE(Ticked(live));
    const Load on = LoadAds(live, server, loads);
    EXPECT_FALSE(on.listedAsked);
    EXPECT_FALSE(on.listedRan);
    EXPECT_NE(ReadFile(Ini()).find(Gb("开启=1")), std::string::npos) << ReadFile(Ini());
  });
}

TEST_F(BlockingE2e, TheSiteSwitchHoldsOverARestart) {
  {
    LiveProgram live({});
    live.Run([&] {
      ASSERT_TRUE(LoadUntilFiltered(live, server, loads));
      ChooseInPageMenu(live, "在此网站上停用拦截");
      EXPECT_TRUE(WaitFor([&] {
        return StatusBar(live) == "已在此网站上停用拦截（127.0.0.1），网页下次载入时生效";
      })) << StatusBar(live);
      const Load off = LoadAds(live, server, loads);
      EXPECT_TRUE(off.listedAsked);
      EXPECT_TRUE(off.listedRan);
    });
  }
  EXPECT_NE(ReadFile(Ini()).find(Gb("停用网站=127.0.0.1")), std::string::npos) << ReadFile(Ini());
  LiveProgram again({});
  again.Run([&] {
    // The site still loads unfiltered, and its menu offers to filter it again.
    const Load off = LoadAds(again, server, loads);
    EXPECT_TRUE(off.listedRan);
    ChooseInPageMenu(again, "在此网站上启用拦截");
    EXPECT_TRUE(WaitFor([&] {
      return StatusBar(again) == "已在此网站上启用拦截（127.0.0.1），网页下次载入时生效";
    })) << StatusBar(again);
    EXPECT_TRUE(LoadUntilFiltered(again, server, loads));
  });
  EXPECT_EQ(ReadFile(Ini()).find("127.0.0.1"), std::string::npos) << ReadFile(Ini());
}

TEST_F(BlockingE2e, ABlockingIniThatCannotBeWrittenIsSaidOnceAndTheSwitchTurnsBothWaysForTheRun) {
  fs::create_directories(Ini());  // a folder where the file goes: no write replaces it
  LiveProgram live({});
  live.Run([&] {
    ASSERT_TRUE(LoadUntilFiltered(live, server, loads));
    ChooseMenuItem(mw8::菜单, mw8::菜单拦截广告);
    EXPECT_TRUE(WaitFor([&] {
      return StatusBar(live) ==
             "已关闭广告和跟踪器拦截，网页下次载入时生效（无法写入 Blocking.ini，重启后不再保留）";
    })) << StatusBar(live);
    EXPECT_TRUE(LoadAds(live, server, loads).listedRan);
    // The second click turns it back on, said without the failed write again.
    ChooseMenuItem(mw8::菜单, mw8::菜单拦截广告);
    EXPECT_TRUE(WaitFor([&] {
      return StatusBar(live) == "已开启广告和跟踪器拦截，网页下次载入时生效";
    })) << StatusBar(live);
    EXPECT_TRUE(Ticked(live));
    EXPECT_FALSE(LoadAds(live, server, loads).listedRan);
  });
  EXPECT_TRUE(fs::is_directory(Ini()));
}

}  // namespace
}  // namespace kivo::test
