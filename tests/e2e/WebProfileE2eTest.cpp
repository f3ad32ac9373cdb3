// The web profile as a user meets it: signed in after a restart, two programs at once, clearing
// browsing data, a sign-in pop-up that talks to its page, refused permissions, and certificates
// that fail. The profile lives in this test's own XDG folders (tests/with-display.sh); the real
// executable runs as a child process where a restart is the point.
#include <glibmm/spawn.h>

#include "tabs/PageEvents.h"
#include "tests/e2e/LiveProgram.h"
#include "tests/support/PageScript.h"
#include "ui8/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw8 = ui8::MainWindow;

namespace fs = std::filesystem;

constexpr const char* kProfilePages = KIVO_SOURCE_DIR "/tests/e2e/profile_pages.py";
constexpr const char* kCertificateHeading = "此网站的安全证书有问题";

fs::path TestFolder(const std::string& name) {
  const fs::path dir =
      fs::temp_directory_path() / ("kivo-profile-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

bool Run(const fs::path& dir, const std::vector<std::string>& argv) {
  std::string out, err;
  int status = -1;
  Glib::spawn_sync(dir.string(), argv, Glib::SpawnFlags::SPAWN_SEARCH_PATH, {}, &out, &err,
                   &status);
  EXPECT_EQ(status, 0) << argv[0] << " " << argv[1] << ": " << err;
  return status == 0;
}

// A certificate for 127.0.0.1 that nobody vouches for, made now: valid for a month, or one that
// ran out in 2020. Returns {certificate, key}.
std::vector<std::string> MakeCertificate(const fs::path& dir, bool expired) {
  const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
  if (!expired) {
    Run(dir,
        {"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
         "-days", "30", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    return {cert, key};
  }
  // openssl req cannot date a certificate in the past; its small CA can.
  std::ofstream(dir / "ca.cnf") << "[ca]\ndefault_ca = d\n[d]\ndatabase = index.txt\n"
                                   "new_certs_dir = .\nserial = serial\ndefault_md = sha256\n"
                                   "policy = p\n[p]\ncommonName = supplied\n";
  std::ofstream(dir / "index.txt");
  std::ofstream(dir / "serial") << "01\n";
  Run(dir, {"openssl", "req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-subj",
            "/CN=127.0.0.1", "-out", "req.csr"});
  Run(dir,
      {"openssl", "ca", "-batch", "-config", "ca.cnf", "-selfsign", "-keyfile", key, "-in",
       "req.csr", "-startdate", "20200101000000Z", "-enddate", "20200102000000Z", "-out", cert});
  return {cert, key};
}

// What the HTTPS server has been asked for (python trusts any certificate for this).
std::string TlsLog(const PageServer& server) {
  std::string out, err;
  int status = 0;
  Glib::spawn_sync("",
                   std::vector<std::string>{
                       "python3", "-c",
                       "import ssl,sys,urllib.request;sys.stdout.write(urllib.request.urlopen("
                       "'https://127.0.0.1:" +
                           std::to_string(server.Port()) +
                           "/control/log',context=ssl._create_unverified_context()).read()."
                           "decode())"},
                   Glib::SpawnFlags::SPAWN_SEARCH_PATH, {}, &out, &err, &status);
  return out;
}

std::string TlsUrl(const PageServer& server, const std::string& path) {
  return "https://127.0.0.1:" + std::to_string(server.Port()) + path;
}

bool Has(const std::string& log, const std::string& line) {
  std::istringstream in(log);
  for (std::string l; std::getline(in, l);)
    if (l == line) return true;
  return false;
}

// The script's result as text in the first box's page, "" when it gave none in time.
std::string Evaluate(LiveProgram& live, const std::string& script) {
  return PageScriptResult(live.Widget(mw8::超文本浏览框1), script, 10000 * kDeadlineRoom);
}

std::string StatusBar(LiveProgram& live) {
  return U8(live.P().windows.GetText(live.Main(mw8::状态条1)));
}

// The real executable as a child process, on one address, in this test's profile; its window
// is found by its process id.
class ProgramProcess {
 public:
  ProgramProcess(const fs::path& executable, const std::string& address) {
    m_pid = fork();
    if (m_pid == 0) {
      execl(executable.c_str(), executable.filename().c_str(), address.c_str(), nullptr);
      _exit(127);
    }
  }
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;
  ~ProgramProcess() {
    if (m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  bool Running() { return m_exit < 0 && waitpid(m_pid, &m_status, WNOHANG) == 0; }
  // Its window's caption, "" while it shows none.
  std::string Caption() {
    const std::string window = Window();
    if (window.empty()) return "";
    return Spawn("xdotool getwindowname " + window);
  }
  // The user closes its window: the window manager asks it to close. A key sent before a busy
  // machine has the window ready is lost, so while the window is still shown the user presses
  // again. The exit code, or -1 when it did not end.
  int Close() {
    for (int i = 0; i < 600; ++i) {
      if (i % 50 == 0) {
        const std::string window = Window();
        if (!window.empty())
          Spawn("xdotool windowactivate --sync " + window + " key --clearmodifiers alt+F4");
      }
      if (waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
        m_exit = WIFEXITED(m_status) ? WEXITSTATUS(m_status) : 128 + WTERMSIG(m_status);
        m_pid = -1;
        return m_exit;
      }
      usleep(100000);
    }
    return -1;
  }

 private:
  std::string Window() {
    std::string found = Spawn("xdotool search --all --onlyvisible --pid " + std::to_string(m_pid) +
                              " --name 'KIVO浏览器M1'");
    return found.substr(0, found.find('\n'));
  }
  static std::string Spawn(const std::string& command) {
    std::string out, err;
    int status = 0;
    Glib::spawn_command_line_sync(command, &out, &err, &status);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return status == 0 ? out : "";
  }
  pid_t m_pid = -1;
  int m_status = 0;
  int m_exit = -1;
};

// Waits, outside any main loop, for what a child program does.
bool Eventually(const std::function<bool()>& done, int ms = 20000) {
  for (int waited = 0; waited < ms * kDeadlineRoom; waited += 100) {
    if (done()) return true;
    usleep(100000);
  }
  return done();
}

class WebProfileE2e : public ::testing::Test {
 protected:
  void SetUp() override { RemoveIniFiles(); }
  void TearDown() override {
    for (const fs::path& dir : m_folders) fs::remove_all(dir);
  }
  // A copy of the executable under a name and in a folder of its own.
  fs::path CopyOfProgram(const std::string& name) {
    const fs::path dir = TestFolder(name);
    m_folders.push_back(dir);
    fs::copy_file(KIVO_BINARY, dir / name, fs::copy_options::overwrite_existing);
    return dir / name;
  }
  std::vector<fs::path> m_folders;
};

TEST_F(WebProfileE2e, APersistentCookieOutlivesARestartOfARenamedCopyAndASessionCookieDoesNot) {
  PageServer server(kProfilePages);
  const fs::path first = CopyOfProgram("kivo");
  {
    ProgramProcess program(first, server.Url("/kept-and-gone"));
    ASSERT_TRUE(Eventually([&] { return program.Caption() == "set kept and gone - KIVO浏览器M1"; }))
        << program.Caption();
    EXPECT_EQ(program.Close(), 0);
  }
  // Another name in another folder: the same profile.
  const fs::path second = CopyOfProgram("另一个浏览器");
  ProgramProcess program(second, server.Url("/echo"));
  ASSERT_TRUE(Eventually([&] { return program.Caption().rfind("cookies:", 0) == 0; }))
      << program.Caption();
  EXPECT_EQ(program.Caption(), "cookies: kept=1 - KIVO浏览器M1");
  EXPECT_TRUE(Has(server.Log(), "/echo kept=1")) << server.Log();
  EXPECT_EQ(program.Close(), 0);
  const char* data = std::getenv("XDG_DATA_HOME");
  ASSERT_NE(data, nullptr);
  const fs::path profile = fs::path(data) / "kivo-browser";
  EXPECT_TRUE(fs::exists(profile / "cookies.sqlite"));
  EXPECT_EQ(fs::status(profile).permissions() & fs::perms::all, fs::perms::owner_all);
  const char* cache = std::getenv("XDG_CACHE_HOME");
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(fs::status(fs::path(cache) / "kivo-browser").permissions() & fs::perms::all,
            fs::perms::owner_all);
  // Nothing beside the executables: the profile is not the run directory's.
  EXPECT_FALSE(fs::exists(first.parent_path() / "kivo-browser"));
}

TEST_F(WebProfileE2e, TwoProgramsAtOnceEachSetACookieAndTheNextStartSendsBoth) {
  PageServer server(kProfilePages);
  const fs::path executable = CopyOfProgram("kivo");
  {
    // Each page sets its cookie only once both programs run.
    ProgramProcess a(executable, server.Url("/turn.html?name=a"));
    ProgramProcess b(executable, server.Url("/turn.html?name=b"));
    EXPECT_TRUE(Eventually([&] { return a.Caption() == "set a - KIVO浏览器M1"; })) << a.Caption();
    EXPECT_TRUE(Eventually([&] { return b.Caption() == "set b - KIVO浏览器M1"; })) << b.Caption();
    EXPECT_TRUE(a.Running());
    EXPECT_TRUE(b.Running());
    EXPECT_EQ(a.Close(), 0);
    EXPECT_EQ(b.Close(), 0);
  }
  ProgramProcess next(executable, server.Url("/echo"));
  ASSERT_TRUE(Eventually([&] { return next.Caption().rfind("cookies:", 0) == 0; }))
      << next.Caption();
  const std::string caption = next.Caption();
  EXPECT_NE(caption.find("a=1"), std::string::npos) << caption;
  EXPECT_NE(caption.find("b=1"), std::string::npos) << caption;
  EXPECT_EQ(next.Close(), 0);
}

TEST_F(WebProfileE2e, ClearingBrowsingDataAsksThenForgetsTheCookiesButNotTheSettings) {
  PageServer server(kProfilePages);
  std::ofstream(RunDirectory() + "/Set save.ini")
      << Gb("[网址配置]\r\n主页=http://home.example/\r\n");
  const std::string settings = ReadFile(RunDirectory() + "/Set save.ini");
  LiveProgram live({server.Url("/set?name=c")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "set c"));
    live.P().boxes.SetAddress(live.Box(1), Gb(server.Url("/echo")));
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "cookies: c=1"));
    // 取消 first: nothing is cleared.
    auto questions = std::make_shared<std::vector<std::string>>();
    auto answer = [questions](Gtk::ResponseType response) {
      WhenShown("QuestionBox", [questions, response](Gtk::Window& box) {
        auto* dialog = dynamic_cast<Gtk::MessageDialog*>(&box);
        questions->push_back(dialog ? std::string(dialog->property_text().get_value()) : "?");
        Screenshot("clear-question.png");
        ClickCentre(*In(box, response == Gtk::RESPONSE_OK ? "QuestionOK" : "QuestionCancel"));
      });
    };
    answer(Gtk::RESPONSE_CANCEL);
    ChooseMenuItem(mw8::菜单, mw8::菜单清除浏览数据);
    ASSERT_TRUE(WaitFor([&] { return questions->size() == 1; }, 10000));
    // The page asked for again: its request still carries the cookie.
    live.P().boxes.SetAddress(live.Box(1), Gb(server.Url("/echo")));
    ASSERT_TRUE(WaitFor(
        [&] {
          return Has(server.Log(), "/echo c=1") &&
                 server.Log().rfind("/echo c=1") != server.Log().find("/echo c=1");
        },
        15000))
        << server.Log();
    // 确定: cleared, and then said so.
    auto messages = std::make_shared<std::vector<std::string>>();
    answer(Gtk::RESPONSE_OK);
    AnswerMessage(messages);
    ChooseMenuItem(mw8::菜单, mw8::菜单清除浏览数据);
    ASSERT_TRUE(WaitFor([&] { return messages->size() == 1; }, 15000));
    EXPECT_EQ(questions->at(1), "确定要清除所有浏览数据（历史记录、Cookie、缓存和网站数据）吗？");
    EXPECT_EQ(messages->at(0), "浏览数据已清除。");
    live.P().boxes.Act(live.Box(1), BrowseAction::Reload);
    EXPECT_TRUE(live.WaitForTitle(live.Box(1), "cookies:"));  // WebKit trims the title
    EXPECT_TRUE(Has(server.Log(), "/echo ")) << server.Log();
  });
  EXPECT_EQ(ReadFile(RunDirectory() + "/Set save.ini"), settings);
}

TEST_F(WebProfileE2e, ACookieOfAnotherSiteInAFrameIsRefused) {
  PageServer server(kProfilePages);
  // localhost and 127.0.0.1 are two sites to WebKit, though the same server.
  const std::string other = "http://localhost:" + std::to_string(server.Port()) + "/set?name=third";
  LiveProgram live({server.Url("/frame.html?other=" + other)});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Framing"));
    ASSERT_TRUE(WaitFor([&] { return Has(server.Log(), "/set?name=third "); })) << server.Log();
    // The same site on its own, as the page in front: its cookies go through.
    live.P().boxes.SetAddress(
        live.Box(1), Gb("http://localhost:" + std::to_string(server.Port()) + "/set?name=first"));
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "set first"));
    live.P().boxes.SetAddress(live.Box(1),
                              Gb("http://localhost:" + std::to_string(server.Port()) + "/echo"));
    EXPECT_TRUE(live.WaitForTitle(live.Box(1), "cookies: first=1"))
        << U8(live.P().boxes.Title(live.Box(1)));
  });
}

TEST_F(WebProfileE2e, APopUpTalksToItsOpenerAndClosesItsOwnTab) {
  PageServer server(kProfilePages);
  LiveProgram live({server.Url("/opener.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Opener"));
    const std::set<pid_t> before = WebProcesses();
    Gtk::Widget* pages = live.Widget(mw8::超文本浏览框1)->get_parent();  // where every box shows
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(WaitForPageDrawn(live.FrontPage()));
    Click(*pages, 150, 50);  // the page's button: window.open
    // A tab of its own, before the trailing tab, in front.
    ASSERT_TRUE(WaitFor([&] { return live.Prog().globals.BrowserList.Length() == 2; }, 15000));
    EXPECT_EQ(live.P().strips.TabCount(live.Main(mw8::高级选择夹1)), 3);
    EXPECT_EQ(live.P().strips.CurrentTab(live.Main(mw8::高级选择夹1)), 1);
    // The pop-up posts to its opener, which shows it and answers.
    EXPECT_TRUE(live.WaitForTitle(live.Box(1), "got: hello from popup"));
    EXPECT_TRUE(live.WaitForTitle(live.Box(2), "popup got: bye"));
    EXPECT_EQ(U8(live.P().boxes.Address(live.Box(2))), server.Url("/popup.html"));
    // The two pages share one web process; the pop-up's page was asked for once.
    EXPECT_EQ(WebProcesses(), before);
    const std::string log = server.Log();
    EXPECT_EQ(log.find("/popup.html"), log.rfind("/popup.html")) << log;
    Screenshot("popup-tab.png");
    // Its own button calls window.close(): its tab closes, the opener's stays.
    ASSERT_TRUE(WaitForPageDrawn(live.FrontPage()));
    Click(*pages, 150, 50);
    EXPECT_TRUE(WaitFor([&] { return live.Prog().globals.BrowserList.Length() == 1; }, 15000));
    EXPECT_EQ(live.P().strips.TabCount(live.Main(mw8::高级选择夹1)), 2);
    EXPECT_EQ(live.P().strips.CurrentTab(live.Main(mw8::高级选择夹1)), 0);
    EXPECT_EQ(live.Caption(), "got: hello from popup - KIVO浏览器M1");
  });
}

TEST_F(WebProfileE2e, ARefusedPermissionIsSaidOnceInTheStatusBar) {
  PageServer server(kProfilePages);
  LiveProgram live({server.Url("/ask.html")});
  auto said = std::make_shared<int>(0);
  // Counts the events beside the handler's own work.
  live.P().windows.Bind(mw8::kName, Gb(mw8::超文本浏览框1), Event::PermissionRefused,
                        [&live, said](const EventArgs& e) {
                          ++*said;
                          OnPermissionRefused(live.Prog(), static_cast<Permission>(e.index));
                        });
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "asked twice: 1 1"));  // PERMISSION_DENIED
    EXPECT_TRUE(WaitFor([&] { return StatusBar(live) == "已阻止此网页使用位置信息"; }))
        << StatusBar(live);
    Pump(500);
    EXPECT_EQ(*said, 1);
    // A new page may be told again.
    live.P().boxes.Act(live.Box(1), BrowseAction::Reload);
    EXPECT_TRUE(WaitFor([&] { return *said == 2; }, 15000));
  });
}

class CertificateE2e : public WebProfileE2e {
 protected:
  void SetUp() override {
    WebProfileE2e::SetUp();
    m_dir = TestFolder("tls");
    m_folders.push_back(m_dir);
  }
  fs::path m_dir;
};

TEST_F(CertificateE2e, AnUntrustedCertificateIsExplainedAndOnlyOurButtonGoesOnForThisRunOnly) {
  PageServer server(kProfilePages, MakeCertificate(m_dir, false));
  const std::string address = TlsUrl(server, "/secure.html");
  LiveProgram live({address});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), kCertificateHeading));
    EXPECT_EQ(live.Caption(), std::string(kCertificateHeading) + " - KIVO浏览器M1");
    EXPECT_EQ(U8(live.P().boxes.Address(live.Box(1))), address);
    EXPECT_EQ(StatusBar(live), kCertificateHeading);
    EXPECT_EQ(Evaluate(live, "document.getElementById('host').textContent"), "127.0.0.1");
    EXPECT_EQ(Evaluate(live, "document.getElementById('reasons').innerText.trim()"),
              "证书的颁发者不受信任");
    EXPECT_EQ(Evaluate(live, "document.getElementById('continue').textContent"),
              "仍然继续访问（不安全）");
    Screenshot("certificate-page.png");
    // A page cannot press the button for the user: a made-up secret goes nowhere.
    Evaluate(live, "location.href = 'kivo-continue:00000000-0000-4000-8000-000000000000'; 1");
    Pump(1500);
    EXPECT_EQ(U8(live.P().boxes.Title(live.Box(1))), kCertificateHeading);
    EXPECT_FALSE(Has(TlsLog(server), "/secure.html ")) << TlsLog(server);
    // The user's click on it loads the page.
    const int x = std::atoi(Evaluate(live,
                                     "Math.round(document.getElementById('continue')"
                                     ".getBoundingClientRect().left + 10)")
                                .c_str());
    const int y = std::atoi(Evaluate(live,
                                     "Math.round(document.getElementById('continue')"
                                     ".getBoundingClientRect().top + 8)")
                                .c_str());
    ASSERT_GT(y, 0);
    // The button acts once the page has been on screen, in front, for a second.
    ASSERT_TRUE(WaitForPageSeen(live.FrontPage(), 1000));
    Click(*live.Widget(mw8::超文本浏览框1), x, y);
    EXPECT_TRUE(live.WaitForTitle(live.Box(1), "Secure page"));
    EXPECT_EQ(U8(live.P().boxes.Address(live.Box(1))), address);
    EXPECT_TRUE(Has(TlsLog(server), "/secure.html ")) << TlsLog(server);
    // The HTTP GET still checks the certificate.
    EXPECT_EQ(live.P().network.HttpGet(Gb(address)), "");
  });
  // A new start of the program asks again.
  const fs::path executable = CopyOfProgram("kivo");
  ProgramProcess again(executable, address);
  EXPECT_TRUE(Eventually([&] {
    return again.Caption() == std::string(kCertificateHeading) + " - KIVO浏览器M1";
  })) << again.Caption();
  EXPECT_EQ(again.Close(), 0);
}

TEST_F(CertificateE2e, AnExpiredCertificateSaysSo) {
  PageServer server(kProfilePages, MakeCertificate(m_dir, true));
  LiveProgram live({TlsUrl(server, "/secure.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), kCertificateHeading));
    const std::string reasons =
        Evaluate(live, "document.getElementById('reasons').innerText.trim()");
    EXPECT_NE(reasons.find("证书已过期"), std::string::npos) << reasons;
  });
}

}  // namespace
}  // namespace kivo::test
