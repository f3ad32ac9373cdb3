// HTTP GET against a loopback server in its own threads, through a recording proxy, and
// against hosts that do not answer.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <gio/gio.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "LoopbackServer.h"
#include "platform/gtk/net/Http.h"
#include "platform/gtk/net/ProxyResolver.h"
#include "tests/support/ClosedPort.h"

namespace kivo::gtk {
namespace {

using test::Answer;
using test::Hang;
using test::LoopbackServer;
using test::Redirect;
using test::Reply;
using test::Request;
using test::WithoutLength;

const ProxyList kDirect;
constexpr size_t kMiB = 1u << 20;

// Puts the named environment variables back as they were.
class EnvGuard {
 public:
  explicit EnvGuard(std::vector<std::string> names) {
    for (std::string& name : names) {
      const char* value = std::getenv(name.c_str());
      m_saved.emplace_back(std::move(name),
                           value ? std::optional<std::string>(value) : std::nullopt);
    }
    for (const auto& [name, value] : m_saved) unsetenv(name.c_str());
  }
  ~EnvGuard() {
    for (const auto& [name, value] : m_saved) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// The first answer of GLib's default proxy resolver, which the pages follow.
std::string ResolverAnswer(const std::string& address) {
  gchar** answers =
      g_proxy_resolver_lookup(g_proxy_resolver_get_default(), address.c_str(), nullptr, nullptr);
  std::string first = answers && answers[0] ? answers[0] : "";
  g_strfreev(answers);
  return first;
}

// A loopback port that takes no connection: its accept queue is full, so the kernel drops
// every further connection request and a client waits until its own time-out.
class Blackhole {
 public:
  Blackhole() {
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(m_listen, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(m_listen, 0) != 0 ||
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      throw std::runtime_error("blackhole: cannot listen");
    }
    m_port = ntohs(addr.sin_port);
    // Fill the queue: the first connection waits in it unaccepted; the rest are dropped.
    for (int i = 0; i < 2; ++i) {
      int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
      m_fillers.push_back(fd);
    }
  }
  ~Blackhole() {
    for (int fd : m_fillers) close(fd);
    close(m_listen);
  }
  Blackhole(const Blackhole&) = delete;
  Blackhole& operator=(const Blackhole&) = delete;
  int Port() const { return m_port; }

 private:
  int m_listen = -1;
  int m_port = 0;
  std::vector<int> m_fillers;
};

Reply Route(const Request& r) {
  const std::string& t = r.target;
  if (t == "/page") return Answer(200, "<p>正文</p>");
  if (t == "/missing") return Answer(404, "<h1>404 没有这一页</h1>");
  if (t == "/hang") return Hang();
  if (t == "/exactly-cap") return Answer(200, std::string(kMiB, 'x'));
  if (t == "/over-cap") return Answer(200, std::string(kMiB + 1, 'x'));
  if (t == "/over-cap-unannounced") return WithoutLength(std::string(kMiB + 1, 'x'));
  if (t == "/loop") return Redirect("/loop");
  if (t.rfind("/hop/", 0) == 0) {  // /hop/N redirects N more times, then answers
    int n = std::atoi(t.c_str() + 5);
    if (n == 0) return Answer(200, "arrived", "text/plain");
    return Redirect("/hop/" + std::to_string(n - 1));
  }
  if (t == "/to-file") return Redirect("file:///etc/passwd");
  if (t == "/gzip") {  // "<p>压缩的正文</p>", gzip-encoded
    static const char kGzip[] =
        "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xb3\x29\xb0\x7b\xda\xd7\xfd\x7c\xcf\xca\xe7"
        "\xb3\x5a\x9e\xad\x5d\xfc\x6c\x5a\xbb\x8d\x7e\x81\x1d\x00\xcb\xff\xfe\x39\x16\x00\x00\x00";
    Reply gzip = Answer(200, std::string(kGzip, sizeof kGzip - 1));
    gzip.headers.push_back("Content-Encoding: gzip");
    return gzip;
  }
  return Answer(404, "no route", "text/plain");
}

class HttpTest : public testing::Test {
 protected:
  LoopbackServer m_server{Route};
};

TEST_F(HttpTest, BodyComesBackWhateverTheStatus) {
  EXPECT_EQ(HttpGet(m_server.Url("/page"), kDirect), "<p>正文</p>");
  EXPECT_EQ(HttpGet(m_server.Url("/missing"), kDirect), "<h1>404 没有这一页</h1>");
  EXPECT_TRUE(m_server.Saw("GET /page HTTP/1.1"));
}

TEST_F(HttpTest, AnEncodedBodyComesBackDecoded) {
  EXPECT_EQ(HttpGet(m_server.Url("/gzip"), kDirect), "<p>压缩的正文</p>");
}

TEST_F(HttpTest, RefusedPortGivesEmpty) {
  EXPECT_EQ(HttpGet("http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/", kDirect), "");
}

// A silent server is given up at the limit, not before it; past it only by what a busy 2-core
// machine adds in scheduling (the default limit: HttpLimitTest.cpp).
TEST_F(HttpTest, SilentServerIsGivenUpAtTheLimit) {
  HttpLimits shortLimits;
  shortLimits.totalTimeoutMs = 800;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(HttpGet(m_server.Url("/hang"), kDirect, shortLimits), "");
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(750));
  EXPECT_LT(elapsed, std::chrono::milliseconds(800) + test::kBusyMachineRoom);
}

TEST_F(HttpTest, BodyIsCappedAtOneMebibyte) {
  EXPECT_EQ(HttpGet(m_server.Url("/exactly-cap"), kDirect).size(), kMiB);
  EXPECT_EQ(HttpGet(m_server.Url("/over-cap"), kDirect), "");
  EXPECT_EQ(HttpGet(m_server.Url("/over-cap-unannounced"), kDirect), "");
}

TEST_F(HttpTest, RedirectsAreFollowedUpToFive) {
  EXPECT_EQ(HttpGet(m_server.Url("/hop/5"), kDirect), "arrived");
  EXPECT_EQ(HttpGet(m_server.Url("/hop/6"), kDirect), "");
  EXPECT_EQ(HttpGet(m_server.Url("/loop"), kDirect), "");
}

TEST_F(HttpTest, OnlyHttpAndHttpsAreFetched) {
  for (std::string address :
       {std::string("file:///etc/passwd"), "ftp://127.0.0.1:" + std::to_string(m_server.Port()),
        "dict://127.0.0.1:" + std::to_string(m_server.Port()), std::string("/etc/passwd"),
        std::string(""), std::string("127.0.0.1:") + std::to_string(m_server.Port()) + "/page"}) {
    EXPECT_EQ(HttpGet(address, kDirect), "") << address;
  }
  EXPECT_EQ(HttpGet(m_server.Url("/to-file"), kDirect), "");
  EXPECT_EQ(m_server.CountOf("GET /page HTTP/1.1"), 0);
}

TEST_F(HttpTest, GoesThroughTheProxyOfItsScheme) {
  LoopbackServer proxy([](const Request& r) {
    if (r.method == "CONNECT") return Answer(502, "<h1>代理拒绝了隧道</h1>");
    return Answer(200, "via proxy");
  });
  std::string hostPort = "127.0.0.1:" + std::to_string(proxy.Port());
  ProxyList list = ProxyList::Parse("ftp= " + hostPort + ";http= " + hostPort +
                                    ";https= " + hostPort + ";socks= 127.0.0.1:1");
  EXPECT_EQ(HttpGet("http://curl.invalid/a", list), "via proxy");
  EXPECT_TRUE(proxy.Saw("GET http://curl.invalid/a HTTP/1.1"));
  EXPECT_EQ(HttpGet("https://curl-tls.invalid/b", list), "");  // the proxy refused the tunnel
  EXPECT_TRUE(proxy.Saw("CONNECT curl-tls.invalid:443 HTTP/1.1"));
}

// Without a proxy list the desktop's resolver decides, not curl's own reading of the
// environment: ALL_PROXY, which curl would follow and GLib's resolver does not, changes
// nothing while the resolver says "direct://".
TEST_F(HttpTest, NoProxyListMeansWhatTheResolverSaysNotCurlsEnvironment) {
  LoopbackServer proxy([](const Request&) { return Answer(200, "via proxy"); });
  EnvGuard env({"ALL_PROXY", "all_proxy", "http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY"});
  std::string proxyUri = "http://127.0.0.1:" + std::to_string(proxy.Port());
  setenv("ALL_PROXY", proxyUri.c_str(), 1);
  setenv("all_proxy", proxyUri.c_str(), 1);
  ASSERT_EQ(ResolverAnswer(m_server.Url("/page")), "direct://");
  EXPECT_EQ(HttpGet(m_server.Url("/page"), kDirect), "<p>正文</p>");
  EXPECT_TRUE(proxy.RequestLines().empty());
}

// Behind a desktop proxy (here the environment, which GLib's default resolver on this system,
// libproxy, follows when no desktop settings exist) the GET takes the proxy the pages take;
// a proxy list of the command line still wins.
TEST_F(HttpTest, NoProxyListGoesThroughTheResolversProxyAndAListWins) {
  LoopbackServer desktop([](const Request&) { return Answer(200, "via desktop proxy"); });
  LoopbackServer commandLine([](const Request&) { return Answer(200, "via command-line proxy"); });
  EnvGuard env({"http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY"});
  std::string desktopUri = "http://127.0.0.1:" + std::to_string(desktop.Port());
  setenv("http_proxy", desktopUri.c_str(), 1);
  ASSERT_EQ(ResolverAnswer("http://icon.invalid/favicon.ico"), desktopUri);

  EXPECT_EQ(HttpGet("http://icon.invalid/favicon.ico", kDirect), "via desktop proxy");
  EXPECT_TRUE(desktop.Saw("GET http://icon.invalid/favicon.ico HTTP/1.1"));

  std::string hostPort = "127.0.0.1:" + std::to_string(commandLine.Port());
  ProxyList list = ProxyList::Parse("ftp= " + hostPort + ";http= " + hostPort +
                                    ";https= " + hostPort + ";socks= " + hostPort);
  EXPECT_EQ(HttpGet("http://update.invalid/check", list), "via command-line proxy");
  EXPECT_TRUE(commandLine.Saw("GET http://update.invalid/check HTTP/1.1"));
  EXPECT_FALSE(desktop.Saw("GET http://update.invalid/check HTTP/1.1"));
}

TEST(CurlProxyFor, EachResolverAnswer) {
  const struct {
    const char* answer;
    std::optional<std::string> curl;
  } cases[] = {
      {"direct://", ""},
      {"http://10.0.0.1:3128", "http://10.0.0.1:3128"},
      {"HTTP://proxy.lan:8080", "http://proxy.lan:8080"},
      {"https://proxy.lan:443", "https://proxy.lan:443"},
      {"socks://s.lan:1080", "socks5h://s.lan:1080"},
      {"socks5://s.lan:1080", "socks5h://s.lan:1080"},
      {"socks4a://s.lan:1080", "socks4a://s.lan:1080"},
      {"socks4://s.lan:1080", "socks4://s.lan:1080"},
      {"ftp://f.lan:21", std::nullopt},
      {"http://", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CurlProxyFor(c.answer), c.curl) << c.answer;
}

// A host that could not be connected to is not tried again while it is remembered: a server
// started on the refused port afterwards sees nothing until the memory has passed. The same
// holds for a proxy that refused.
TEST_F(HttpTest, RefusedHostOrProxyIsNotTriedAgainUntilTheMemoryPasses) {
  for (bool viaProxy : {false, true}) {
    SCOPED_TRACE(viaProxy ? "proxy" : "host");
    const int port = test::ClosedPort();
    const std::string hostPort = "127.0.0.1:" + std::to_string(port);
    const ProxyList list = viaProxy ? ProxyList::Parse(hostPort) : ProxyList();
    const std::string address =
        viaProxy ? "http://icon.invalid/favicon.ico" : "http://" + hostPort + "/favicon.ico";
    const std::string line =
        "GET " + std::string(viaProxy ? address : "/favicon.ico") + " HTTP/1.1";
    HttpLimits limits;
    limits.unreachableMemoryMs = 1500;

    const auto refused = std::chrono::steady_clock::now();
    EXPECT_EQ(HttpGet(address, list, limits), "");
    LoopbackServer late([](const Request&) { return Answer(200, "here now"); }, port);
    EXPECT_EQ(HttpGet(address, list, limits), "");
    if (viaProxy) {
      EXPECT_EQ(HttpGet("http://other.invalid/", list, limits), "");
    }
    EXPECT_TRUE(late.RequestLines().empty());

    std::string body;
    const auto deadline = refused + std::chrono::milliseconds(1500) + test::kBusyMachineRoom;
    while (body.empty() && std::chrono::steady_clock::now() < deadline) {
      body = HttpGet(address, list, limits);
      if (body.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(body, "here now");
    EXPECT_GE(std::chrono::steady_clock::now() - refused, std::chrono::milliseconds(1500));
    EXPECT_EQ(late.CountOf(line), 1);
  }
}

// A host that takes the connection but never completes it (a full accept queue on loopback)
// holds the first GET for the connect time-out; the second fails at once.
TEST_F(HttpTest, HostThatDoesNotAnswerOnConnectFailsAtOnceTheSecondTime) {
  Blackhole hole;
  HttpLimits limits;
  limits.connectTimeoutMs = 2000;
  const std::string address = "http://127.0.0.1:" + std::to_string(hole.Port()) + "/favicon.ico";
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(HttpGet(address, kDirect, limits), "");
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(HttpGet(address, kDirect, limits), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
}

// Only a connection that never came about is remembered: an error page, a server that goes
// silent after taking the request, and a proxy that answers a tunnel with 502 are asked again.
TEST_F(HttpTest, AnsweredOrSilentAfterConnectingIsTriedAgain) {
  HttpLimits limits;
  limits.totalTimeoutMs = 500;
  for (const char* path : {"/missing", "/hang"}) {
    HttpGet(m_server.Url(path), kDirect, limits);
    HttpGet(m_server.Url(path), kDirect, limits);
    EXPECT_EQ(m_server.CountOf("GET " + std::string(path) + " HTTP/1.1"), 2) << path;
  }
  LoopbackServer proxy([](const Request& r) {
    if (r.method == "CONNECT") return Answer(502, "");
    return Answer(200, "via proxy");
  });
  ProxyList list = ProxyList::Parse("127.0.0.1:" + std::to_string(proxy.Port()));
  EXPECT_EQ(HttpGet("https://tunnel.invalid/", list), "");
  EXPECT_EQ(HttpGet("http://plain.invalid/", list), "via proxy");
}

// A GET that arrives (here through a redirect, which the memory does not stop) clears its host.
TEST_F(HttpTest, SuccessClearsTheHost) {
  const int port = test::ClosedPort();
  const std::string target = "http://127.0.0.1:" + std::to_string(port) + "/favicon.ico";
  EXPECT_EQ(HttpGet(target, kDirect), "");
  LoopbackServer late([](const Request&) { return Answer(200, "here now"); }, port);
  EXPECT_EQ(HttpGet(target, kDirect), "");
  LoopbackServer redirecting([&](const Request&) { return Redirect(target); });
  EXPECT_EQ(HttpGet(redirecting.Url("/go"), kDirect), "here now");
  EXPECT_EQ(HttpGet(target, kDirect), "here now");
  EXPECT_EQ(late.CountOf("GET /favicon.ico HTTP/1.1"), 2);
}

}  // namespace
}  // namespace kivo::gtk
