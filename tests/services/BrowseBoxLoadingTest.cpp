// Browse boxes in a real window under Xvfb, against a loopback server in its own threads and a
// recording proxy. Every wait runs the GLib main loop until a condition or a deadline.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "LoopbackServer.h"
#include "platform/gtk/browse/BrowseBox.h"
#include "platform/gtk/net/Http.h"
#include "platform/gtk/net/ProcessProxy.h"
#include "platform/gtk/system/Desktop.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/PageScript.h"

namespace kivo::gtk {
namespace {

using test::Answer;
using test::Delayed;
using test::LoopbackServer;
using test::Reply;
using test::Request;
using test::Trickled;

constexpr int kLoadMs = 15000;

bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
  if (done()) return true;
  auto loop = Glib::MainLoop::create();
  bool ok = false;
  gint64 deadline = g_get_monotonic_time() + gint64(timeoutMs) * 1000;
  Glib::signal_timeout().connect(
      [&] {
        // A check that throws fails the test here: out of the timeout, GLib would drop the
        // timeout and the loop would run on for ever.
        try {
          if (done()) ok = true;
        } catch (const std::exception& e) {
          ADD_FAILURE() << "the check threw: " << e.what();
          loop->quit();
          return false;
        }
        if (ok || g_get_monotonic_time() > deadline) {
          loop->quit();
          return false;
        }
        return true;
      },
      10);
  loop->run();
  return ok;
}

void Settle(int ms) {
  RunUntil([] { return false; }, ms);
}

// Screenshots for a person to look at, only when KIVO_SHOT_DIR names a folder.
void Shot(const std::string& name) {
  const char* dir = std::getenv("KIVO_SHOT_DIR");
  if (!dir) return;
  Settle(500);
  std::string command = "import -window root " + std::string(dir) + "/" + name + ".png";
  Glib::spawn_command_line_sync(command);
}

std::string Page(const std::string& title, const std::string& body) {
  std::string head = title.empty() ? "" : "<title>" + title + "</title>";
  return "<!DOCTYPE html><html><head><meta charset=utf-8>" + head + "</head><body>" + body +
         "</body></html>";
}

Reply Route(const Request& r) {
  const std::string& t = r.target;
  if (t == "/titled") return Answer(200, Page("第一页", "<h1>第一页 First page</h1>"));
  if (t == "/second") return Answer(200, Page("第二页", "<h1>第二页</h1>"));
  if (t == "/untitled") return Answer(200, Page("", "<p>no title here</p>"));
  if (t == "/untitled2") return Answer(200, Page("", "<p>nor here</p>"));
  if (t == "/opener") {
    return Answer(200,
                  Page("打开者", "<a id=blank target=_blank href='/target?from=blank'>blank</a>"));
  }
  if (t == "/hover") {
    return Answer(200, Page("悬停",
                            "<a href='/target' style='display:block;height:300px;background:#cde'>"
                            "link</a><p style='height:400px'>not a link</p>"));
  }
  if (t == "/slow") return Delayed(3000, Page("慢", "slow"));
  if (t == "/trickle") return Trickled(300, Page("细流", std::string(20000, 'x')));
  return Answer(404, Page("404", "no such page"));
}

// The web processes started by this test program, and whether each runs inside bubblewrap.
std::map<pid_t, bool> WebProcesses() {
  std::map<pid_t, std::pair<pid_t, std::string>> all;  // pid -> (parent, name)
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // A process that ends meanwhile fails the read (ESRCH): rdbuf() copying leaves the text
    // empty where an iterator over the stream would throw.
    std::ifstream stat(entry.path() / "stat");
    std::ostringstream read;
    read << stat.rdbuf();
    const std::string text = read.str();
    size_t open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    pid_t pid = std::atoi(text.c_str());
    pid_t parent = std::atoi(text.c_str() + close + 4);  // ") S ppid"
    all[pid] = {parent, text.substr(open + 1, close - open - 1)};
  }
  std::map<pid_t, bool> found;
  for (const auto& [pid, info] : all) {
    if (info.second.rfind("WebKitWebProces", 0) != 0) continue;
    bool confined = false;
    for (pid_t p = info.first; p > 1 && all.count(p); p = all[p].first) {
      if (all[p].second == "bwrap") confined = true;
      if (p == getpid()) {
        found[pid] = confined;
        break;
      }
    }
  }
  return found;
}

void RunScript(BrowseBox& box, const std::string& script) {
  test::StartPageScript(&box.Widget(), script);
}

// The script's result as text, "" when it gave none in time.
std::string Evaluate(BrowseBox& box, const std::string& script) {
  return test::PageScriptResult(&box.Widget(), script, kLoadMs);
}

const char* const kBodyHtml = "document.body ? document.body.innerHTML : 'no body'";

// Puts the process proxy back to none however a test ends.
struct ProxyGuard {
  ~ProxyGuard() { SetProcessProxy(""); }
};

class BrowseBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    m_window = std::make_unique<Gtk::Window>();
    m_window->set_default_size(800, 600);
    m_box = std::make_unique<BrowseBox>();
    m_window->add(m_box->Widget());
    m_window->show_all();
    m_box->onTitleChanged = [this] { m_titles.push_back(m_box->Title()); };
    m_box->onStatusTextChanged = [this] { m_statuses.push_back(m_box->StatusText()); };
    m_box->onNewWindow = [this](const std::string& a, std::unique_ptr<BrowseBox> made) {
      m_newWindows.push_back(a);
      m_madeBoxes.push_back(std::move(made));
    };
    m_box->onLoadChanged = [this] {
      m_loads.push_back({m_box->Loading(), g_get_monotonic_time()});
    };
  }
  void TearDown() override {
    m_madeBoxes.clear();
    m_box.reset();
    m_window.reset();
  }

  // The user presses on an empty part of the page: a gesture that lets it open one window.
  void PressOnPage() {
    int x = 0, y = 0;
    m_window->get_window()->get_origin(x, y);
    Glib::spawn_command_line_sync("xdotool mousemove " + std::to_string(x + 400) + " " +
                                  std::to_string(y + 400) + " click 1");
    Settle(200);
  }

  bool LoadAndWaitTitle(const std::string& address, const std::string& title) {
    m_box->Load(address);
    return RunUntil([&] { return m_box->Title() == title; }, kLoadMs);
  }

  LoopbackServer m_server{Route};
  std::unique_ptr<Gtk::Window> m_window;
  std::unique_ptr<BrowseBox> m_box;
  std::vector<std::string> m_titles, m_statuses, m_newWindows;
  std::vector<std::unique_ptr<BrowseBox>> m_madeBoxes;  // one per new window, as handed over
  struct Reported {
    LoadState state;
    gint64 us;
  };
  std::vector<Reported> m_loads;
};

TEST_F(BrowseBoxTest, LoadsBareHostAddressAndReportsTitleOnce) {
  EXPECT_EQ(m_box->Address(), "");
  EXPECT_EQ(m_box->Title(), "");
  m_box->Load("");  // does nothing
  Settle(200);
  EXPECT_TRUE(m_titles.empty());

  ASSERT_TRUE(
      LoadAndWaitTitle("127.0.0.1:" + std::to_string(m_server.Port()) + "/titled", "第一页"));
  EXPECT_EQ(m_box->Address(), m_server.Url("/titled"));
  Settle(800);
  EXPECT_EQ(m_titles, std::vector<std::string>{"第一页"});
  Shot("browsebox-loaded");
}

// The box the window starts with gets its web process while the rest is built; that must leave
// no trace a user or a handler could see: no event, no address, nothing to go back to.
TEST_F(BrowseBoxTest, WebProcessStartedAheadLeavesNoPageBehind) {
  const std::map<pid_t, bool> before = WebProcesses();
  auto started = [&] {
    std::vector<pid_t> fresh;
    for (const auto& entry : WebProcesses())
      if (!before.count(entry.first)) fresh.push_back(entry.first);
    return fresh;
  };
  m_box->StartWebProcess();
  ASSERT_TRUE(RunUntil([&] { return !started().empty(); }, kLoadMs));
  const std::vector<pid_t> ahead = started();
  Settle(600);  // longer than a page without a title waits for its title event
  EXPECT_EQ(m_box->Address(), "");
  EXPECT_TRUE(m_titles.empty());

  ASSERT_TRUE(LoadAndWaitTitle(m_server.Url("/titled"), "第一页"));
  m_box->StartWebProcess();  // a box with a page is left alone
  m_box->Back();
  Settle(800);
  EXPECT_EQ(m_box->Address(), m_server.Url("/titled"));
  EXPECT_EQ(m_titles, std::vector<std::string>{"第一页"});
  EXPECT_EQ(started(), ahead);  // the page went into the process started for it
}

TEST_F(BrowseBoxTest, PagesWithoutTitleStillGiveOneTitleEvent) {
  m_box->Load(m_server.Url("/untitled"));
  ASSERT_TRUE(RunUntil([&] { return m_titles.size() == 1; }, kLoadMs));
  EXPECT_EQ(m_titles[0], "");
  EXPECT_EQ(m_box->Address(), m_server.Url("/untitled"));

  m_box->Load(m_server.Url("/untitled2"));  // "" to "": WebKit itself says nothing
  ASSERT_TRUE(RunUntil([&] { return m_titles.size() == 2; }, kLoadMs));
  EXPECT_EQ(m_box->Address(), m_server.Url("/untitled2"));

  m_box->Load("about:Tabs");
  ASSERT_TRUE(RunUntil([&] { return m_titles.size() == 3; }, kLoadMs));
  EXPECT_EQ(m_box->Address(), "about:Tabs");
  EXPECT_EQ(m_box->Title(), "");
  EXPECT_EQ(Evaluate(*m_box, kBodyHtml), "");
  Shot("browsebox-tabs");
  Settle(800);
  EXPECT_EQ(m_titles, (std::vector<std::string>{"", "", ""}));
}

TEST_F(BrowseBoxTest, AboutTabsReachedWithoutLoadIsTheEmptyPageToo) {
  ASSERT_TRUE(LoadAndWaitTitle(m_server.Url("/titled"), "第一页"));
  RunScript(*m_box, "location.href = 'about:Tabs';");  // WebKit refuses it: load-failed
  ASSERT_TRUE(RunUntil([&] { return m_box->Address() == "about:Tabs"; }, kLoadMs));
  ASSERT_TRUE(RunUntil([&] { return m_box->Title().empty(); }, kLoadMs));
  EXPECT_EQ(Evaluate(*m_box, kBodyHtml), "");
  m_box->Reload();
  Settle(1000);
  EXPECT_EQ(m_box->Address(), "about:Tabs");
  EXPECT_EQ(Evaluate(*m_box, kBodyHtml), "");
  m_box->Back();
  ASSERT_TRUE(RunUntil([&] { return m_box->Title() == "第一页"; }, kLoadMs));
  m_box->Load("about:tabs");
  ASSERT_TRUE(RunUntil([&] { return m_box->Address() == "about:Tabs"; }, kLoadMs));
}

TEST_F(BrowseBoxTest, BackAndForwardStepThroughTwoPages) {
  ASSERT_TRUE(LoadAndWaitTitle(m_server.Url("/titled"), "第一页"));
  ASSERT_TRUE(LoadAndWaitTitle(m_server.Url("/second"), "第二页"));
  m_box->Back();
  ASSERT_TRUE(RunUntil([&] { return m_box->Title() == "第一页"; }, kLoadMs));
  EXPECT_EQ(m_box->Address(), m_server.Url("/titled"));
  m_box->Forward();
  ASSERT_TRUE(RunUntil([&] { return m_box->Title() == "第二页"; }, kLoadMs));
  EXPECT_EQ(m_box->Address(), m_server.Url("/second"));
}

// The page's new window is a box of its own that already loads what was asked for; no
// window of WebKit's opens and the opener stays where it was.
TEST_F(BrowseBoxTest, NewWindowRequestsComeWithTheBoxThatLoadsThemAndOpenNoWindow) {
  ASSERT_TRUE(LoadAndWaitTitle(m_server.Url("/opener"), "打开者"));
  size_t windows = Gtk::Window::list_toplevels().size();
  PressOnPage();
  RunScript(*m_box, "document.getElementById('blank').click();");
  ASSERT_TRUE(RunUntil([&] { return m_newWindows.size() == 1; }, kLoadMs));
  EXPECT_EQ(m_newWindows[0], m_server.Url("/target?from=blank"));
  PressOnPage();
  RunScript(*m_box, "window.open('/popup');");
  ASSERT_TRUE(RunUntil([&] { return m_newWindows.size() == 2; }, kLoadMs));
  EXPECT_EQ(m_newWindows[1], m_server.Url("/popup"));
  ASSERT_EQ(m_madeBoxes.size(), 2u);
  ASSERT_TRUE(m_madeBoxes[0] && m_madeBoxes[1]);
  EXPECT_TRUE(RunUntil([&] { return m_server.Saw("GET /target?from=blank HTTP/1.1"); }, kLoadMs));
  EXPECT_TRUE(RunUntil([&] { return m_server.Saw("GET /popup HTTP/1.1"); }, kLoadMs));
  EXPECT_TRUE(
      RunUntil([&] { return m_madeBoxes[1]->Address() == m_server.Url("/popup"); }, kLoadMs));
  Settle(500);
  EXPECT_EQ(Gtk::Window::list_toplevels().size(), windows);
  EXPECT_EQ(m_box->Address(), m_server.Url("/opener"));
}

// A page and the windows it opened share one web process: none of them sleeps while another
// lives, since ending it would end the others' pages too.
TEST_F(BrowseBoxTest, APageWithALivePopUpDoesNotSleep) {
  ASSERT_TRUE(LoadAndWaitTitle(m_server.Url("/opener"), "打开者"));
  PressOnPage();
  RunScript(*m_box, "window.open('/popup');");
  ASSERT_TRUE(RunUntil([&] { return m_madeBoxes.size() == 1; }, kLoadMs));
  ASSERT_TRUE(m_madeBoxes[0]);
  ASSERT_TRUE(RunUntil([&] { return !m_madeBoxes[0]->Address().empty(); }, kLoadMs));
  EXPECT_FALSE(m_madeBoxes[0]->Sleep());
  EXPECT_FALSE(m_box->Sleep());
  EXPECT_FALSE(m_box->Asleep());
  m_madeBoxes.clear();
  EXPECT_TRUE(m_box->Sleep());
  EXPECT_TRUE(m_box->Asleep());
}

TEST_F(BrowseBoxTest, StatusTextIsTheLinkUnderThePointer) {
  ASSERT_TRUE(LoadAndWaitTitle(m_server.Url("/hover"), "悬停"));
  int x = 0, y = 0;
  m_window->get_window()->get_origin(x, y);
  auto move = [&](int dx, int dy) {
    Glib::spawn_command_line_sync("xdotool mousemove " + std::to_string(x + dx) + " " +
                                  std::to_string(y + dy));
  };
  move(100, 100);
  ASSERT_TRUE(RunUntil([&] { return m_box->StatusText() == m_server.Url("/target"); }, kLoadMs));
  EXPECT_EQ(m_statuses.back(), m_server.Url("/target"));
  move(100, 500);
  ASSERT_TRUE(RunUntil([&] { return m_box->StatusText().empty(); }, kLoadMs));
  EXPECT_EQ(m_statuses, (std::vector<std::string>{m_server.Url("/target"), ""}));
}

TEST_F(BrowseBoxTest, ProcessProxyCarriesPageLoadsAndGets) {
  ProxyGuard guard;
  LoopbackServer proxy([](const Request& r) {
    if (r.method == "CONNECT") return Answer(502, "");
    return Answer(200, Page("经由代理", "via proxy"));
  });
  std::string hp = "127.0.0.1:" + std::to_string(proxy.Port());
  SetProcessProxy("ftp= " + hp + ";http= " + hp + ";https= " + hp + ";socks= " + hp);
  EXPECT_EQ(CurrentProxy().UriFor("http"), "http://" + hp);

  ASSERT_TRUE(LoadAndWaitTitle("http://page.invalid/x", "经由代理"));  // a view made before
  EXPECT_TRUE(proxy.Saw("GET http://page.invalid/x HTTP/1.1"));
  EXPECT_EQ(HttpGet("http://curl.invalid/a", CurrentProxy()), Page("经由代理", "via proxy"));
  EXPECT_TRUE(proxy.Saw("GET http://curl.invalid/a HTTP/1.1"));

  BrowseBox later;  // a view made after
  later.Load("page2.invalid/y");
  ASSERT_TRUE(RunUntil([&] { return proxy.Saw("GET http://page2.invalid/y HTTP/1.1"); }, kLoadMs));
  later.Load("https://secure.invalid/");
  ASSERT_TRUE(RunUntil([&] { return proxy.Saw("CONNECT secure.invalid:443 HTTP/1.1"); }, kLoadMs));

  SetProcessProxy("");
  EXPECT_TRUE(CurrentProxy().Empty());
  ASSERT_TRUE(LoadAndWaitTitle(m_server.Url("/titled"), "第一页"));
  EXPECT_TRUE(m_server.Saw("GET /titled HTTP/1.1"));
  for (const std::string& line : proxy.RequestLines()) {
    EXPECT_EQ(line.find("/titled"), std::string::npos) << line;
  }
}

TEST_F(BrowseBoxTest, CrashedWebProcessShowsOwnPageAndReloadBringsPageBack) {
  ASSERT_TRUE(LoadAndWaitTitle(m_server.Url("/titled"), "第一页"));
  std::map<pid_t, bool> processes = WebProcesses();
  ASSERT_FALSE(processes.empty());
  for (const auto& entry : processes) kill(entry.first, SIGKILL);

  ASSERT_TRUE(RunUntil([&] { return m_box->Title() == "页面已崩溃"; }, kLoadMs));
  EXPECT_EQ(m_box->Address(), m_server.Url("/titled"));
  Shot("browsebox-crashed");

  int hits = m_server.CountOf("GET /titled HTTP/1.1");
  m_box->Reload();
  ASSERT_TRUE(RunUntil([&] { return m_box->Title() == "第一页"; }, kLoadMs));
  EXPECT_EQ(m_server.CountOf("GET /titled HTTP/1.1"), hits + 1);
  EXPECT_EQ(m_box->Address(), m_server.Url("/titled"));
}

TEST_F(BrowseBoxTest, FailedLoadShowsOwnPageButStopIsNoFailure) {
  std::string refused = "http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/";
  ASSERT_TRUE(LoadAndWaitTitle(refused, "无法显示此网页"));
  EXPECT_EQ(m_box->Address(), refused);
  Shot("browsebox-failed");

  ASSERT_TRUE(LoadAndWaitTitle(m_server.Url("/titled"), "第一页"));
  m_box->Load(m_server.Url("/slow"));
  ASSERT_TRUE(RunUntil([&] { return m_server.Saw("GET /slow HTTP/1.1"); }, kLoadMs));
  m_box->Stop();
  Settle(1500);
  EXPECT_EQ(m_box->Title(), "第一页");
  EXPECT_EQ(m_box->Address(), m_server.Url("/titled"));
}

// A host the page could not reach is not asked for its site icon at once again (that GET
// would hold the window for the connect time-out), until a page reaches it.
TEST_F(BrowseBoxTest, AHostThePageCouldNotReachIsNotAskedAgainUntilAPageReachesIt) {
  const int port = test::ClosedPort();
  const std::string host = "http://127.0.0.1:" + std::to_string(port);
  ASSERT_TRUE(LoadAndWaitTitle(host + "/", "无法显示此网页"));
  LoopbackServer late(
      [](const Request& r) {
        if (r.target == "/titled") return Answer(200, "<title>到了</title>");
        return Answer(200, "icon", "image/x-icon");
      },
      port);
  EXPECT_EQ(HttpGet(host + "/favicon.ico", ProxyList()), "");
  EXPECT_TRUE(late.RequestLines().empty());
  ASSERT_TRUE(LoadAndWaitTitle(host + "/titled", "到了"));
  EXPECT_EQ(HttpGet(host + "/favicon.ico", ProxyList()), "icon");
}

// A start, progress that only grows and comes a few times a second at most, then the end.
TEST_F(BrowseBoxTest, LoadReportsItsStartProgressAndEnd) {
  EXPECT_EQ(m_box->Loading().phase, LoadPhase::None);
  ASSERT_TRUE(LoadAndWaitTitle(m_server.Url("/trickle"), "细流"));
  ASSERT_TRUE(RunUntil([&] { return m_box->Loading().phase == LoadPhase::Loaded; }, kLoadMs));
  ASSERT_GE(m_loads.size(), 3u);
  EXPECT_EQ(m_loads.front().state.phase, LoadPhase::Loading);
  EXPECT_EQ(m_loads.front().state.percent, 0);
  EXPECT_EQ(m_loads.back().state.phase, LoadPhase::Loaded);
  int percent = 0;
  for (size_t i = 1; i + 1 < m_loads.size(); ++i) {
    const Reported& r = m_loads[i];
    EXPECT_EQ(r.state.phase, LoadPhase::Loading) << i;
    EXPECT_GT(r.state.percent, percent) << i;
    EXPECT_GE(r.us - m_loads[i - 1].us, G_USEC_PER_SEC / 4) << i;
    percent = r.state.percent;
  }
  EXPECT_GT(percent, 0);  // some progress was seen on the way

  m_loads.clear();
  const std::string refused = "http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/";
  ASSERT_TRUE(LoadAndWaitTitle(refused, "无法显示此网页"));
  Settle(500);  // the page about the failure has loaded too
  ASSERT_FALSE(m_loads.empty());
  EXPECT_EQ(m_loads.front().state.phase, LoadPhase::Loading);
  EXPECT_EQ(m_loads.back().state.phase, LoadPhase::Failed);
  EXPECT_EQ(m_box->Loading().failure, "无法显示此网页");

  ASSERT_TRUE(LoadAndWaitTitle(m_server.Url("/titled"), "第一页"));
  ASSERT_TRUE(RunUntil([&] { return m_box->Loading().phase == LoadPhase::Loaded; }, kLoadMs));
  EXPECT_EQ(m_box->Loading().failure, "");
}

TEST_F(BrowseBoxTest, HugeAndControlCharacterAddressesDoNotBreakTheBox) {
  ProxyGuard guard;
  LoopbackServer proxy([](const Request&) { return Answer(200, Page("代理", "proxy")); });
  SetProcessProxy("http= 127.0.0.1:" + std::to_string(proxy.Port()));  // nothing resolves
  std::string hugePath = m_server.Url("/") + std::string(100000, 'a');
  for (const std::string& address :
       {hugePath, std::string(100000, 'b') + ".invalid", m_server.Url("/a\x01b\x7f\tc\n"),
        std::string("\x01\x02"), std::string("http://"), std::string("http://[::1")}) {
    m_box->Load(address);
    Settle(1000);
  }
  SetProcessProxy("");
  // The network process takes the new proxy setting in its own time: on a busy machine a load
  // asked for at once may still go through the old proxy and read "代理", or meet its
  // connection torn down by the switch and show the page about the failure; only those are
  // asked again, each once the load asked for has ended (the title alone may still be the one
  // an earlier load left), until a generous deadline. Any other end means the box lost the load.
  const std::string titled = m_server.Url("/titled");
  const std::string failed = "无法显示此网页";
  auto ended = [&](size_t from) {
    bool started = false;
    for (size_t i = from; i < m_loads.size(); ++i) {
      const LoadPhase phase = m_loads[i].state.phase;
      if (phase == LoadPhase::Loading) started = true;
      if (started && (phase == LoadPhase::Loaded || phase == LoadPhase::Failed)) return true;
    }
    return false;
  };
  const gint64 deadline = g_get_monotonic_time() + 120 * G_USEC_PER_SEC;
  while (g_get_monotonic_time() < deadline) {
    const size_t from = m_loads.size();
    m_box->Load(titled);
    ASSERT_TRUE(RunUntil([&] { return m_box->Title() == "第一页" || ended(from); }, kLoadMs))
        << "the load did not end; title: " << m_box->Title();
    // The page about a failure gets its title after the failure is told.
    ASSERT_TRUE(RunUntil(
        [&] {
          const std::string title = m_box->Title();
          return title == "第一页" || title == "代理" || title == failed;
        },
        kLoadMs))
        << "title: " << m_box->Title();
    if (m_box->Title() == "第一页") return;
  }
  ADD_FAILURE() << "every load still went through the old proxy";
}

// The same address failing again: the old page about its failure ends while the new one is
// on its way, and an address asked for meanwhile must still load after it.
TEST_F(BrowseBoxTest, AnAddressAskedForWhileAFailureIsShownAgainIsLoaded) {
  const std::string refused = "http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/";
  ASSERT_TRUE(LoadAndWaitTitle(refused, "无法显示此网页"));
  Settle(500);
  bool asked = false;
  m_box->onLoadChanged = [&] {
    if (asked || m_box->Loading().phase != LoadPhase::Failed) return;
    asked = true;
    m_box->Load(m_server.Url("/titled"));
  };
  m_box->Reload();
  ASSERT_TRUE(RunUntil([&] { return m_box->Title() == "第一页"; }, kLoadMs));
  EXPECT_TRUE(asked);
}

TEST_F(BrowseBoxTest, WindowMayGoBeforeItsBoxAndABoxMayGoMidLoad) {
  m_box->Load(m_server.Url("/slow"));
  ASSERT_TRUE(RunUntil([&] { return m_server.Saw("GET /slow HTTP/1.1"); }, kLoadMs));
  m_window.reset();  // destroys the view while the box still holds it
  Settle(200);
  m_box.reset();

  auto doomed = std::make_unique<BrowseBox>();
  bool called = false;
  doomed->onTitleChanged = [&] { called = true; };
  doomed->Load(m_server.Url("/slow"));
  Settle(300);
  doomed.reset();
  Settle(3500);
  EXPECT_FALSE(called);
}

TEST_F(BrowseBoxTest, WebProcessIsConfinedExactlyForANormalUser) {
  ASSERT_TRUE(LoadAndWaitTitle(m_server.Url("/titled"), "第一页"));
  std::map<pid_t, bool> processes = WebProcesses();
  ASSERT_FALSE(processes.empty());
  for (const auto& [pid, confined] : processes) {
    EXPECT_EQ(confined, geteuid() != 0) << "web process " << pid;
  }
}

}  // namespace
}  // namespace kivo::gtk

int main(int argc, char** argv) {
  // Loads must reach the loopback servers directly unless a test sets a proxy.
  for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy",
                           "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
    unsetenv(name);
  }
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // listing needs no display
  Gtk::Main kit(argc, argv);
  kivo::gtk::ConfigureSandbox();
  return RUN_ALL_TESTS();
}
