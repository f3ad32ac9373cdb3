// Hostile servers: pages and site icons from a server that sends endless headers, an endless
// body, a body of 100 MiB, a redirect loop, or stalls after its headers. The window never
// freezes for longer than the HTTP time-out (the icon's GET blocks the GUI thread by design,
// 10 s at most; a page never blocks it) and the program's memory stays bounded.
#include "nav/AddressBar.h"
#include "tests/reliability/LiveChecks.h"
#include "ui8/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw8 = ui8::MainWindow;

constexpr const char* kKinds[] = {"endless-headers", "endless-body", "big-body", "redirect-loop",
                                  "stall"};
constexpr long kHttpTimeoutMs = 10000;       // platform/gtk/net/Http.h: the whole GET
constexpr long kFreezeMarginMs = 1500;       // the title event's own work, and a loaded machine
constexpr long kPageFreezeMs = 1500;         // pages load in WebKit's processes, not here
constexpr long kMemoryBoundKiB = 64 * 1024;  // the GET's body cap is 1 MiB
// AddressSanitizer keeps freed blocks in quarantine and pads every block, so the same work
// leaves the process larger there; each case also starts in a fresh process, whose first pages
// fill its caches.
const long kRunBoundKiB = kMemoryBoundKiB * (__sanitizer_get_current_allocated_bytes ? 2 : 1);

class HostileServer : public ::testing::Test {
 protected:
  void SetUp() override { RemoveIniFiles(); }

  // Loads address in the tab in front and waits for its title, measuring the longest freeze
  // of the main loop and the growth of resident memory meanwhile.
  struct Load {
    bool titled = false;
    long freezeMs = 0;
    long growthKiB = 0;
    long ms = 0;
  };
  Load Measure(LiveProgram& live, const std::string& address, const std::string& title,
               int waitMs) {
    Load load;
    const long rss = ResidentKiB();
    GapMeter meter;
    meter.Start();
    const auto start = std::chrono::steady_clock::now();
    live.P().windows.SetText(live.Main(mw8::编辑框1), Gb(address));
    GoToAddress(live.Prog());
    load.titled =
        title.empty() ? (Pump(waitMs), true) : live.WaitForTitle(live.Box(1), title, waitMs);
    Pump(100);  // the gap a block at the very end leaves shows in the next tick
    load.ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - start)
                  .count();
    meter.Stop();
    load.freezeMs = meter.LongestMs();
    load.growthKiB = ResidentKiB() - rss;
    return load;
  }

  ReliabilityServer server;
};

TEST_F(HostileServer, HostileSiteIconsFreezeTheWindowNoLongerThanTheTimeOut) {
  LiveProgram live({server.Url("/a.html")});
  live.Run(
      [&] {
        ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
        const long start = ResidentKiB();
        for (const char* kind : kKinds) {
          // The page is plain; its title event asks for the hostile icon beside it.
          const Load load = Measure(live, server.Url(std::string("/hostile/") + kind + "/"),
                                    std::string("Hostile ") + kind, 20000);
          std::printf("icon %-16s longest freeze %5ld ms, resident %+6ld KiB, %5ld ms in all\n",
                      kind, load.freezeMs, load.growthKiB, load.ms);
          EXPECT_TRUE(load.titled) << kind;
          // Two title events for one page would mean two blocking GETs of the same icon.
          EXPECT_LE(load.freezeMs, kHttpTimeoutMs + kFreezeMarginMs)
              << kind << ": the icon's GET held the window longer than its time-out";
          EXPECT_LE(load.growthKiB, kMemoryBoundKiB) << kind;
          EXPECT_EQ(live.Look().TabImage(live.Main(mw8::高级选择夹1), 0), 0) << kind << ": no icon";
        }
        EXPECT_LE(ResidentKiB() - start, kRunBoundKiB);
        // The window still answers: a plain page loads and shows.
        EXPECT_TRUE(Measure(live, server.Url("/b.html"), "Page B", 10000).titled);
      },
      280000);
}

TEST_F(HostileServer, HostilePagesNeverFreezeTheWindow) {
  LiveProgram live({server.Url("/a.html")});
  live.Run(
      [&] {
        ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
        const long start = ResidentKiB();
        for (const char* kind : kKinds) {
          // Three seconds of whatever the server sends, then the user goes elsewhere.
          const Load load =
              Measure(live, server.Url(std::string("/hostile/") + kind + "/page.html"), "", 3000);
          std::printf("page %-16s longest freeze %5ld ms, resident %+6ld KiB, title [%s]\n", kind,
                      load.freezeMs, load.growthKiB, U8(live.P().boxes.Title(live.Box(1))).c_str());
          EXPECT_LE(load.freezeMs, kPageFreezeMs) << kind;
          EXPECT_LE(load.growthKiB, kMemoryBoundKiB) << kind;
          const Load back = Measure(live, server.Url("/b.html"), "Page B", 10000);
          EXPECT_TRUE(back.titled)
              << "after " << kind << ": " << U8(live.P().boxes.Address(live.Box(1))) << " ["
              << U8(live.P().boxes.Title(live.Box(1))) << "] "
              << U8(live.P().windows.GetText(live.Main(mw8::编辑框1)));
          EXPECT_LE(back.freezeMs, kPageFreezeMs) << "after " << kind;
        }
        EXPECT_LE(ResidentKiB() - start, kRunBoundKiB);
        Screenshot("hostile-pages-end.png");
      },
      280000);
}

}  // namespace
}  // namespace kivo::test
