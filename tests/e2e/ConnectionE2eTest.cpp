// The connection's state in the address bar, end to end: a padlock for a page over a
// certificate from a CA made now and trusted for this test's own run, a warning once the user
// went on past a certificate nobody vouches for, an open padlock for http, none for the
// program's own pages and files; the note a click on the picture opens; and the bar's
// controls staying where they lie.
#include <glibmm/spawn.h>
#include <sched.h>
#include <sys/mount.h>

#include <ctime>

#include "tests/e2e/LiveProgram.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/PageScript.h"
#include "ui8/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw8 = ui8::MainWindow;
namespace fs = std::filesystem;

constexpr const char* kTlsPages = KIVO_SOURCE_DIR "/tests/e2e/profile_pages.py";
constexpr const char* kCertificateHeading = "此网站的安全证书有问题";
// GnuTLS reads the system's trust from this one file (compiled in; no setting moves it).
constexpr const char* kSystemTrust = "/etc/ssl/certs/ca-certificates.crt";
constexpr int kDays = 30;

void Run(const fs::path& dir, const std::vector<std::string>& argv) {
  std::string out, err;
  int status = -1;
  Glib::spawn_sync(dir.string(), argv, Glib::SpawnFlags::SPAWN_SEARCH_PATH, {}, &out, &err,
                   &status);
  EXPECT_EQ(status, 0) << argv[0] << " " << argv[1] << ": " << err;
}

// A certificate for 127.0.0.1 made now for kDays days: issued by a CA made with it (whose
// certificate is ca.pem), or by nobody but itself. Returns {certificate, key}.
std::vector<std::string> MakeCertificate(const fs::path& dir, bool fromCa) {
  const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
  const std::string days = std::to_string(kDays);
  if (!fromCa) {
    Run(dir,
        {"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
         "-days", days, "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    return {cert, key};
  }
  Run(dir, {"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out",
            "ca.pem", "-days", days, "-utf8", "-subj", "/O=KIVO 测试/CN=测试根证书"});
  Run(dir, {"openssl", "req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-subj",
            "/CN=127.0.0.1", "-out", "leaf.csr"});
  std::ofstream(dir / "leaf.ext") << "subjectAltName=IP:127.0.0.1\n";
  Run(dir, {"openssl", "x509", "-req", "-in", "leaf.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
            "-CAcreateserial", "-days", days, "-extfile", "leaf.ext", "-out", cert});
  return {cert, key};
}

// This process, and the processes it starts (WebKit's network process among them), trust ca
// alone: in a mount namespace of their own, ca lies over the system's trust file. Nothing of
// the machine changes, and nobody else sees it. Needs root; an empty text when it worked,
// else why not.
std::string TrustOnlyInThisRun(const fs::path& ca) {
  if (geteuid() != 0) return "a mount namespace of its own needs root";
  if (!fs::exists(kSystemTrust)) return std::string("no ") + kSystemTrust;
  if (unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + strerror(errno);
  // Private first: a bind made in a namespace whose mounts are shared would reach the machine.
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("making / private: ") + strerror(errno);
  if (mount(ca.c_str(), kSystemTrust, nullptr, MS_BIND, nullptr) != 0)
    return std::string("bind: ") + strerror(errno);
  return "";
}

// "2026年12月19日", local, seconds from now.
std::string LocalDate(std::time_t from) {
  std::tm local{};
  localtime_r(&from, &local);
  return std::to_string(local.tm_year + 1900) + "年" + std::to_string(local.tm_mon + 1) + "月" +
         std::to_string(local.tm_mday) + "日";
}

std::string Validity() {
  const std::time_t now = std::time(nullptr);
  return "有效期：" + LocalDate(now) + " 至 " + LocalDate(now + kDays * 24 * 60 * 60);
}

class ConnectionE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveIniFiles();
    m_dir = fs::temp_directory_path() / ("kivo-connection-" + std::to_string(getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  static std::string TlsUrl(const PageServer& server, const std::string& path) {
    return "https://127.0.0.1:" + std::to_string(server.Port()) + path;
  }
  static Gtk::Entry& Bar(LiveProgram& live) {
    return *dynamic_cast<Gtk::Entry*>(live.Widget(mw8::编辑框1));
  }
  static EditIcon Icon(LiveProgram& live) {
    return live.Look().EditIconShown(live.Main(mw8::编辑框1));
  }
  static std::string Tooltip(LiveProgram& live) {
    return U8(live.Look().EditIconTooltip(live.Main(mw8::编辑框1)));
  }
  static std::string Note(LiveProgram& live) {
    return U8(live.Look().IconNote(live.Main(mw8::编辑框1)));
  }
  // The page in front came in and the picture follows it.
  static bool WaitForIcon(LiveProgram& live, EditIcon icon) {
    return WaitFor([&] { return Icon(live) == icon; }, 15000);
  }
  // A real click on the picture, and the note it opens.
  static std::string ClickIcon(LiveProgram& live) {
    const Gdk::Rectangle area = Bar(live).get_icon_area(Gtk::ENTRY_ICON_PRIMARY);
    Click(Bar(live), area.get_x() + area.get_width() / 2, area.get_y() + area.get_height() / 2);
    WaitFor([&] { return !Note(live).empty(); }, 5000);
    return Note(live);
  }
  static void CloseNote(LiveProgram& live) {
    Xdo("key Escape");
    EXPECT_TRUE(WaitFor([&] { return Note(live).empty(); }, 5000)) << "Esc closes the note";
  }
  // A real click on tab i of the strip (tabs are 143 pixels apart); whether it came to the front.
  static bool ChooseTab(LiveProgram& live, int i) {
    const ComponentRef strip = live.Main(mw8::高级选择夹1);
    Click(*live.Widget(mw8::高级选择夹1), 143 * i + 60, 12);
    return WaitFor([&] { return live.P().strips.CurrentTab(strip) == i; });
  }
  // Where the bar and the go button lie in the window.
  static std::string Places(LiveProgram& live) {
    Gtk::Widget& top = *live.Widget(mw8::编辑框1)->get_toplevel();
    std::string places;
    for (const char* name : {mw8::编辑框1, mw8::图形按钮1}) {
      const Gdk::Rectangle r = RectIn(*live.Widget(name), top);
      places += std::to_string(r.get_x()) + "," + std::to_string(r.get_y()) + " " +
                std::to_string(r.get_width()) + "x" + std::to_string(r.get_height()) + "; ";
    }
    return places;
  }

  fs::path m_dir;
};

// A CA made now and trusted for this run: the padlock, and its note names the certificate;
// another page in the same tab (http) and back again, each with its own picture.
TEST_F(ConnectionE2e, APageOverAValidCertificateShowsThePadlockAndItsCertificate) {
  const std::vector<std::string> certificate = MakeCertificate(m_dir, true);
  const std::string why = TrustOnlyInThisRun(m_dir / "ca.pem");
  if (!why.empty()) GTEST_SKIP() << "cannot trust a CA for this run only: " << why;
  PageServer tls(kTlsPages, certificate);
  PageServer plain;
  LiveProgram live({TlsUrl(tls, "/secure.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Secure page"));
    ASSERT_TRUE(WaitForIcon(live, EditIcon::Padlock)) << static_cast<int>(Icon(live));
    EXPECT_EQ(Tooltip(live), "连接是安全的");
    Screenshot("connection-padlock.png");
    EXPECT_EQ(ClickIcon(live),
              "连接是安全的\n"
              "网站：127.0.0.1\n"
              "此网站的证书有效，您与它之间的连接已加密。\n"
              "颁发给：CN=127.0.0.1\n"
              "颁发者：O=KIVO 测试,CN=测试根证书\n" +
                  Validity());
    Screenshot("connection-certificate.png");
    CloseNote(live);
    EXPECT_EQ(U8(live.P().windows.GetText(live.Main(mw8::编辑框1))), TlsUrl(tls, "/secure.html"))
        << "the click leaves the address as it is";

    live.TypeAddress(plain.Url("/a.html"));
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
    EXPECT_TRUE(WaitForIcon(live, EditIcon::OpenPadlock));
    live.P().boxes.Act(live.Box(1), BrowseAction::Back);
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Secure page"));
    EXPECT_TRUE(WaitForIcon(live, EditIcon::Padlock)) << "back on the secure page";
  });
}

// The certificate page is the program's own (no picture); past it, the warning, and its note
// says what was wrong.
TEST_F(ConnectionE2e, APageShownPastACertificateErrorShowsTheWarningAndWhatWasWrong) {
  PageServer server(kTlsPages, MakeCertificate(m_dir, false));
  LiveProgram live({TlsUrl(server, "/secure.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), kCertificateHeading));
    EXPECT_EQ(Icon(live), EditIcon::None) << "the certificate page vouches for nothing";
    auto evaluate = [&](const std::string& script) {
      return PageScriptResult(live.Widget(mw8::超文本浏览框1), script, 10000 * kDeadlineRoom);
    };
    const int x = std::atoi(
        evaluate("Math.round(document.getElementById('continue').getBoundingClientRect().left"
                 " + 10)")
            .c_str());
    const int y = std::atoi(
        evaluate("Math.round(document.getElementById('continue').getBoundingClientRect().top"
                 " + 8)")
            .c_str());
    ASSERT_GT(y, 0);
    // Its button acts once the page has been on screen, in front, for a second. Under a heavy
    // load a click after that look was once not taken; as a user would, the user looks again
    // and clicks again (the guard's own rule is the page guards' test).
    bool went = false;
    for (int click = 0; click < 3 && !went; ++click) {
      ASSERT_TRUE(WaitForPageSeen(live.FrontPage(), 1000));
      Click(*live.Widget(mw8::超文本浏览框1), x, y);
      went = live.WaitForTitle(live.Box(1), "Secure page", 8000);
    }
    ASSERT_TRUE(went) << U8(live.P().boxes.Title(live.Box(1)));
    ASSERT_TRUE(WaitForIcon(live, EditIcon::Warning)) << static_cast<int>(Icon(live));
    EXPECT_EQ(Tooltip(live), "不安全：证书错误");
    Screenshot("connection-warning.png");
    EXPECT_EQ(ClickIcon(live),
              "不安全：证书错误\n"
              "网站：127.0.0.1\n"
              "问题：证书的颁发者不受信任\n"
              "您已选择仍然继续访问此网站。\n"
              "颁发给：CN=127.0.0.1\n"
              "颁发者：CN=127.0.0.1\n" +
                  Validity());
    Screenshot("connection-warning-certificate.png");
    CloseNote(live);
  });
}

// http: the open padlock, inside the bar, which keeps its place and size (and the go button
// its own), and follows the tab in front; the program's own pages and files: none.
TEST_F(ConnectionE2e, HttpShowsTheOpenPadlockAndTheProgramsOwnPagesAndFilesNone) {
  PageServer server;
  std::ofstream(m_dir / "local.html") << "<html><head><title>Local</title></head></html>";
  LiveProgram live({});
  live.Run([&] {
    ASSERT_TRUE(WaitFor([&] { return U8(live.P().boxes.Address(live.Box(1))) == "about:Tabs"; }));
    Pump(500);
    EXPECT_EQ(Icon(live), EditIcon::None) << "about:Tabs";
    const std::string places = Places(live);

    live.TypeAddress(server.Url("/a.html"));
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
    ASSERT_TRUE(WaitForIcon(live, EditIcon::OpenPadlock)) << static_cast<int>(Icon(live));
    EXPECT_EQ(Tooltip(live), "连接不安全");
    EXPECT_EQ(Places(live), places) << "the picture lies inside the bar";
    EXPECT_EQ(ClickIcon(live),
              "连接不安全\n"
              "网站：127.0.0.1\n"
              "此网站未使用加密连接，您发送或接收的信息（如密码）可能被他人看到或篡改。");
    Screenshot("connection-http.png");
    CloseNote(live);

    // The trailing tab opens a tab on about:Tabs; the first tab again shows its own picture.
    ASSERT_TRUE(ChooseTab(live, 1));
    EXPECT_TRUE(WaitForIcon(live, EditIcon::None)) << "a new tab";
    ASSERT_TRUE(ChooseTab(live, 0));
    EXPECT_TRUE(WaitForIcon(live, EditIcon::OpenPadlock)) << "the first tab again";

    live.TypeAddress("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/gone.html");
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "无法显示此网页"));
    EXPECT_TRUE(WaitForIcon(live, EditIcon::None)) << "the failure page";
    live.TypeAddress("file://" + (m_dir / "local.html").string());
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Local"));
    EXPECT_TRUE(WaitForIcon(live, EditIcon::None)) << "a file";
    live.P().boxes.Act(live.Box(1), BrowseAction::Back);
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "无法显示此网页"));
    EXPECT_TRUE(WaitForIcon(live, EditIcon::None)) << "the failure page again";
    live.P().boxes.Act(live.Box(1), BrowseAction::Back);
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
    EXPECT_TRUE(WaitForIcon(live, EditIcon::OpenPadlock)) << "back on the http page";
  });
}

}  // namespace
}  // namespace kivo::test
