// What a hostile page tries on the user, end to end: a certificate page opened under the second
// click of a double click, and a thousand pop-ups from one click.
#include <glibmm/spawn.h>
#include <webkit2/webkit2.h>

#include "tests/e2e/GuardPages.h"
#include "tests/support/PageScript.h"

namespace kivo::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCertificateHeading = "此网站的安全证书有问题";

// The script's result as text in the page in front, "" when it gave none in time.
std::string Evaluate(LiveProgram& live, const std::string& script) {
  return PageScriptResult(Pages(live).get_visible_child(), script, 10000 * kDeadlineRoom);
}

class PageGuardsE2e : public ::testing::Test {
 protected:
  void SetUp() override { RemoveIniFiles(); }
  void TearDown() override {
    if (!m_dir.empty()) fs::remove_all(m_dir);
  }
  // A certificate for 127.0.0.1 that nobody vouches for, made now: {certificate, key}.
  std::vector<std::string> MakeCertificate() {
    m_dir = fs::temp_directory_path() / ("kivo-guards-" + std::to_string(getpid()));
    fs::create_directories(m_dir);
    const std::string cert = (m_dir / "cert.pem").string(), key = (m_dir / "key.pem").string();
    std::string out, err;
    int status = -1;
    Glib::spawn_sync(
        m_dir.string(),
        std::vector<std::string>{"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                                 "-keyout", key, "-out", cert, "-days", "30", "-subj",
                                 "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
        Glib::SpawnFlags::SPAWN_SEARCH_PATH, {}, &out, &err, &status);
    EXPECT_EQ(status, 0) << err;
    return {cert, key};
  }
  fs::path m_dir;
};

// The user double-clicks on a page; its first press opens a pop-up whose certificate page
// appears where the second click lands, on the button. That click goes nowhere, nor does one
// just after the page went away and came back; one after a second's look goes on.
TEST_F(PageGuardsE2e, TheCertificateButtonTakesNoClickUntilThePageHasBeenSeenForASecond) {
  PageServer server(kGuardPages, MakeCertificate());
  LiveProgram live({server.Url("/double.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Double"));
    ASSERT_TRUE(WaitForPageDrawn(live.FrontPage()));
    Gtk::Stack& pages = Pages(live);
    // Where the button of a pop-up's certificate page lies: seen once, from a single click.
    Click(pages, 200, 300);
    ASSERT_TRUE(WaitFor([&] { return Tabs(live) == 2; }, 15000));
    ASSERT_TRUE(live.WaitForTitle(live.Box(2), kCertificateHeading));
    const std::string address = U8(live.P().boxes.Address(live.Box(2)));
    EXPECT_EQ(address.rfind("https://127.0.0.1:", 0), 0u) << address;
    EXPECT_EQ(Evaluate(live, "document.getElementById('opened').textContent"),
              "此页面由另一个网页打开。请确认地址后再继续。");
    const std::string rect = "document.getElementById('continue').getBoundingClientRect()";
    const int x = std::atoi(Evaluate(live, "Math.round(" + rect + ".left + 20)").c_str());
    const int y = std::atoi(Evaluate(live, "Math.round(" + rect + ".top + 8)").c_str());
    ASSERT_GT(y, 0);
    Xdo("key --clearmodifiers ctrl+w");
    ASSERT_TRUE(WaitFor([&] { return Tabs(live) == 1; }));

    // The double click: its second click comes as soon as the page is there. A machine too
    // busy to click that soon tries again.
    int sx = 0, sy = 0;
    ScreenPoint(pages, x, y, sx, sy);
    Xdo("mousemove " + std::to_string(sx) + " " + std::to_string(sy));
    Pump(200);
    bool quick = false;
    for (int attempt = 0; attempt < 3 && !quick; ++attempt) {
      if (Tabs(live) == 2) {
        Xdo("key --clearmodifiers ctrl+w");
        ASSERT_TRUE(WaitFor([&] { return Tabs(live) == 1; }));
        Pump(300);
      }
      Xdo("click 1");
      ASSERT_TRUE(WaitFor([&] { return Tabs(live) == 2; }, 15000));
      ASSERT_TRUE(live.WaitForTitle(live.Box(2), kCertificateHeading));
      const auto seen = std::chrono::steady_clock::now();
      Xdo("click 1");
      quick = std::chrono::steady_clock::now() - seen < std::chrono::milliseconds(500);
    }
    ASSERT_TRUE(quick) << "no second click came within half a second of the page";
    Pump(1500);
    EXPECT_EQ(U8(live.P().boxes.Title(live.Box(2))), kCertificateHeading);
    EXPECT_FALSE(Logged(server.Log(), "https /secure.html")) << server.Log();

    // Away to the opener's tab and back: the second starts again.
    Xdo("key --clearmodifiers ctrl+1");
    ASSERT_TRUE(
        WaitFor([&] { return live.P().strips.CurrentTab(live.Main(mw8::高级选择夹1)) == 0; }));
    Pump(300);
    Xdo("key --clearmodifiers ctrl+2");
    ASSERT_TRUE(
        WaitFor([&] { return live.P().strips.CurrentTab(live.Main(mw8::高级选择夹1)) == 1; }));
    Xdo("click 1");
    Pump(1500);
    EXPECT_EQ(U8(live.P().boxes.Title(live.Box(2))), kCertificateHeading);
    EXPECT_FALSE(Logged(server.Log(), "https /secure.html")) << server.Log();

    // Another window takes the focus for a moment: the second starts again too.
    {
      Gtk::Window other;
      other.set_title("other");
      other.set_default_size(200, 100);
      other.show();
      other.present();
      ASSERT_TRUE(WaitFor([&] { return other.is_active(); }));
      other.hide();
    }
    auto* window = dynamic_cast<Gtk::Window*>(Pages(live).get_toplevel());
    ASSERT_TRUE(WaitFor([&] { return window->is_active(); }));
    Xdo("click 1");
    Pump(1500);
    EXPECT_EQ(U8(live.P().boxes.Title(live.Box(2))), kCertificateHeading);
    EXPECT_FALSE(Logged(server.Log(), "https /secure.html")) << server.Log();

    // Seen for more than a second now: the user's click goes on.
    Screenshot("certificate-popup.png");
    Xdo("click 1");
    EXPECT_TRUE(live.WaitForTitle(live.Box(2), "Secure page"));
    EXPECT_EQ(U8(live.P().boxes.Address(live.Box(2))), address);
    EXPECT_TRUE(Logged(server.Log(), "https /secure.html")) << server.Log();
  });
}

std::string StatusBar(LiveProgram& live) {
  return U8(live.P().windows.GetText(live.Main(mw8::状态条1)));
}

// One click asks for a thousand windows: one opens, in a tab of its own, and the page hears
// null for the rest, which the status bar counts once the user is back at the page. Every
// click is one more window; a new page starts the count again.
TEST_F(PageGuardsE2e, OneClickOpensOnePopUpAndTheStatusBarCountsTheRefusedOnes) {
  PageServer server(kGuardPages);
  LiveProgram live({server.Url("/flood.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Flood"));
    const ComponentRef strip = live.Main(mw8::高级选择夹1);
    auto floodOnce = [&](const std::string& said) {
      ASSERT_TRUE(WaitFor([&] { return live.P().strips.CurrentTab(strip) == 0; }));
      const int before = Tabs(live);
      ASSERT_TRUE(WaitForPageDrawn(live.FrontPage()));
      Click(Pages(live), 150, 50);  // the page's button
      ASSERT_TRUE(live.WaitForTitle(live.Box(1), "opened 1 of 1000"))
          << U8(live.P().boxes.Title(live.Box(1)));
      EXPECT_TRUE(WaitFor([&] { return Tabs(live) == before + 1; }));
      EXPECT_TRUE(live.WaitForTitle(live.Box(before + 1), "Target"));
      Pump(1000);
      EXPECT_EQ(Tabs(live), before + 1);
      EXPECT_EQ(live.P().strips.TabCount(strip), before + 2);
      EXPECT_EQ(live.P().strips.CurrentTab(strip), before);  // the pop-up in front
      Xdo("key --clearmodifiers ctrl+1");
      EXPECT_TRUE(WaitFor([&] { return StatusBar(live) == said; })) << StatusBar(live);
    };
    floodOnce("已阻止此网页打开 999 个弹出窗口");
    Screenshot("popups-blocked.png");
    floodOnce("已阻止此网页打开 1998 个弹出窗口");
    live.P().boxes.Act(live.Box(1), BrowseAction::Reload);
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Flood"));
    floodOnce("已阻止此网页打开 999 个弹出窗口");
    // No view was made for a refused one: the server heard of one window per click.
    EXPECT_EQ(Count(server.Log(), "http /target.html?0"), 3) << server.Log();
  });
}

}  // namespace
}  // namespace kivo::test
