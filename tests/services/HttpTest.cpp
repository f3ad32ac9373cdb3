// HTTP GET against a loopback server in its own threads, and through a recording proxy.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "LoopbackServer.h"
#include "platform/gtk/Http.h"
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
    if (r.method == "CONNECT") return Answer(502, "");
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

TEST_F(HttpTest, NoProxyListMeansDirectEvenWithProxyEnvironment) {
  LoopbackServer proxy([](const Request&) { return Answer(200, "via proxy"); });
  std::string proxyUri = "http://127.0.0.1:" + std::to_string(proxy.Port());
  setenv("http_proxy", proxyUri.c_str(), 1);
  setenv("HTTP_PROXY", proxyUri.c_str(), 1);
  std::string body = HttpGet(m_server.Url("/page"), kDirect);
  unsetenv("http_proxy");
  unsetenv("HTTP_PROXY");
  EXPECT_EQ(body, "<p>正文</p>");
  EXPECT_TRUE(proxy.RequestLines().empty());
}

}  // namespace
}  // namespace kivo::gtk
