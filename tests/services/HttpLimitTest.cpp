// The GET's own limit, as the window meets it: a server that never answers is given up just
// under 10 s after the call, so a title event waiting for a site icon holds the window at most
// that long. Slow by design, so it stands apart from the quick service tests.
#include <gtest/gtest.h>

#include <chrono>

#include "LoopbackServer.h"
#include "platform/gtk/net/Http.h"

namespace kivo::gtk {
namespace {

TEST(HttpLimit, SilentServerIsGivenUpWithinTenSeconds) {
  test::LoopbackServer server([](const test::Request&) { return test::Hang(); });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(HttpGet(server.Url("/hang"), ProxyList()), "");
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(9500));
  EXPECT_LT(elapsed, std::chrono::milliseconds(10000) + test::kBusyMachineRoom);
}

}  // namespace
}  // namespace kivo::gtk
