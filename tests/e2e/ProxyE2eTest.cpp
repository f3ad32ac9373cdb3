// The proxy form end to end: pages, site icons and the update check all go through the
// recording proxy on loopback, and the caption names the proxy.
#include "Config.h"
#include "tests/e2e/LiveProgram.h"
#include "ui8/MainWindow.h"
#include "ui8/UpdateWindow.h"

namespace kivo::test {
namespace {

namespace mw8 = ui8::MainWindow;
namespace uw8 = ui8::UpdateWindow;

// Hosts ending in .invalid never resolve in DNS, so a title, an icon or a log entry for them can
// come only by way of the proxy. The proxy address is the first argument and the page the second.
TEST(ProxyE2e, PagesIconsAndTheUpdateCheckGoThroughTheProxy) {
  RemoveIniFiles();
  PageServer proxy;
  const std::string proxyArg = "127.0.0.1:" + std::to_string(proxy.Port());
  LiveProgram live({proxyArg, "http://site.invalid/page"});
  const int code = live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "via proxy"));
    EXPECT_EQ(live.Caption(), "via proxy - " + proxyArg + " - KIVO浏览器M1");
    EXPECT_NE(proxy.Log().find("http://site.invalid/page"), std::string::npos) << proxy.Log();

    live.TypeAddress("http://dir.invalid/");
    // A second host gives the icon request its own name in the log. It is waited for because the
    // icon is fetched apart from the page and may come later than the address typed.
    ASSERT_TRUE(WaitFor(
        [&] { return proxy.Log().find("http://dir.invalid/favicon.ico") != std::string::npos; }));
    EXPECT_TRUE(WaitFor([&] { return live.Look().TabImage(live.Main(mw8::高级选择夹1), 0) >= 2; }));

    const struct {
      std::string version, result;
      bool download;
    } checks[] = {{"M1.2.55", "当前已是最新版本！", false},
                  {"M1.3.00", "发现新版本，请更新！", true},
                  {"", "检查更新失败，请稍后再试！", false}};
    // The version goes into the reply as cb({"account":abcdefghij"M1.3.00"}), with the configured
    // account. An empty version sends an empty reply instead, which has to end in the failure text
    // with no download button.
    for (const auto& check : checks) {
      proxy.SetUpdateReply(check.version.empty() ? std::string()
                                                 : std::string("cb({\"") + config::UpdateAccount +
                                                       "\":abcdefghij\"" + check.version + "\"})");
      std::string result, latest;
      // Starts as the opposite of what is expected, so the comparison below fails if the window
      // never appears and the handler never sets it.
      bool download = !check.download;
      // Set up before the menu item is chosen, since it has to be waiting when the window opens.
      // It copies the labels out before closing the window, and the checks after the menu call use
      // those copies.
      WhenShown(uw8::kName, [&](Gtk::Window& w) {
        EXPECT_EQ(w.get_title(), "检测更新 - KIVO浏览器M1");
        ClickCentre(*In(w, uw8::按钮1));
        ClickCentre(*In(w, uw8::按钮1));  // a second check shows the same
        result = LabelText(w, uw8::透明标签5);
        latest = LabelText(w, uw8::透明标签4);
        download = In(w, uw8::按钮2)->get_visible();
        Screenshot("update-" + std::to_string(check.download) + check.version + ".png");
        CloseWithCloseBox(w);
      });
      ChooseMenuItem(mw8::菜单, mw8::菜单检查更新);
      EXPECT_EQ(result, check.result) << check.version;
      EXPECT_EQ(latest, check.version);
      EXPECT_EQ(download, check.download) << check.version;
    }
    // Every opening fetched anew.
    const std::string log = proxy.Log();
    // Three windows were opened and the button clicked twice in each. The count must be 3 and not
    // 6: a new window asks again, while the second click in the same window does not.
    size_t fetches = 0;
    for (size_t at = log.find("cgi_get_portrait"); at != std::string::npos;
         at = log.find("cgi_get_portrait", at + 1))
      ++fetches;
    EXPECT_EQ(fetches, 3u);
    EXPECT_NE(proxy.Log().find(std::string("http://") + config::UpdateHost +
                               "/fcg-bin/cgi_get_portrait.fcg?uins=" + config::UpdateAccount +
                               "&get_nick=1&_=1438937421131"),
              std::string::npos)
        << proxy.Log();
  });
  EXPECT_EQ(code, 0);
  // Read after the run has ended. The expected line is converted with Gb because the ini file
  // holds that encoding and not UTF-8.
  const std::string ini = ReadFile(RunDirectory() + "/Collection.ini");
  EXPECT_NE(ini.find(Gb("收藏确认=http://site.invalid/page")), std::string::npos) << ini;
}

// Without a command-line proxy, behind a desktop proxy (the environment, which GLib's default
// resolver follows when no desktop settings exist): pages, site icons and the update check all
// reach it, and the caption names no proxy.
TEST(ProxyE2e, WithoutACommandLineProxyEverythingFollowsTheDesktopProxy) {
  RemoveIniFiles();
  PageServer proxy;
  const std::string proxyUri = "http://127.0.0.1:" + std::to_string(proxy.Port());
  // Set before the program is created, so that the proxy is in the environment from its start. The
  // caption below then has no address in it, unlike with a proxy argument.
  setenv("http_proxy", proxyUri.c_str(), 1);
  setenv("no_proxy", "127.0.0.1", 1);  // the test's own requests to the server go direct
  LiveProgram live({"http://dir.invalid/"});
  const int code = live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "via proxy"));
    EXPECT_EQ(live.Caption(), "via proxy - KIVO浏览器M1");
    EXPECT_TRUE(WaitFor([&] {
      return proxy.Log().find("http://dir.invalid/favicon.ico") != std::string::npos;
    })) << proxy.Log();
    EXPECT_TRUE(WaitFor([&] { return live.Look().TabImage(live.Main(mw8::高级选择夹1), 0) >= 2; }));

    proxy.SetUpdateReply(std::string("cb({\"") + config::UpdateAccount +
                         "\":abcdefghij\"M1.2.55\"})");
    std::string result;
    WhenShown(uw8::kName, [&](Gtk::Window& w) {
      ClickCentre(*In(w, uw8::按钮1));
      result = LabelText(w, uw8::透明标签5);
      CloseWithCloseBox(w);
    });
    ChooseMenuItem(mw8::菜单, mw8::菜单检查更新);
    EXPECT_EQ(result, "当前已是最新版本！");
    EXPECT_NE(proxy.Log().find(std::string("http://") + config::UpdateHost + "/fcg-bin/"),
              std::string::npos)
        << proxy.Log();
  });
  // The environment belongs to the whole test process, so later tests would inherit the proxy if
  // it stayed set.
  unsetenv("http_proxy");
  unsetenv("no_proxy");
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace kivo::test
