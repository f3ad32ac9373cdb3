// A 300 MB download from a loopback server: the window keeps answering throughout and the
// program's own memory does not grow with the file, since WebKit's network process writes it.
#include <iostream>

#include "tests/e2e/DownloadFolder.h"

// Defined when the build runs under AddressSanitizer, which keeps freed blocks in quarantine
// (so resident memory grows with any work) and runs everything a few times slower.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace kivo::test {
namespace {

constexpr std::int64_t kSize = 300LL * 1024 * 1024;
// What a user notices as a stall; the test allows the loaded CI machine its room.
constexpr gint64 kStallUs = 100 * 1000;
// Far below the file's size: what WebKit's own bookkeeping may take meanwhile.
constexpr long kGrowthKb = 64 * 1024;
const gint64 kSanitizerSlowdown = __sanitizer_get_current_allocated_bytes ? 4 : 1;

long ResidentKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// What the program holds: resident memory, or under the sanitizer the bytes it has allocated
// and not freed.
long HeldKb() {
  if (__sanitizer_get_current_allocated_bytes)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
  return ResidentKb();
}

TEST_F(DownloadsE2e, ThreeHundredMegabytesNeitherStallNorGrowTheProgram) {
  LiveProgram live({server.Url("/page.html")});
  live.Run(
      [&] {
        OpenPage(live);
        Pump(1000);  // the page's own work done
        // A stall the program makes comes back every time; a busy machine's pause seldom
        // comes twice, so a download over the bound is measured once more.
        for (int attempt = 1; attempt <= 2; ++attempt) {
          SCOPED_TRACE(attempt);
          const long before = HeldKb();
          long peak = before;
          gint64 last = g_get_monotonic_time();
          gint64 worst = 0;
          bool measuring = false;
          // A tick every 5 ms on the GUI thread: the longest gap between two is the worst stall.
          sigc::connection ticks = Glib::signal_timeout().connect(
              [&] {
                const gint64 now = g_get_monotonic_time();
                if (measuring) worst = std::max(worst, now - last);
                last = now;
                return true;
              },
              5);
          // Memory is read apart from the ticks, so reading it adds little of its own.
          sigc::connection samples = Glib::signal_timeout().connect(
              [&] {
                peak = std::max(peak, HeldKb());
                return true;
              },
              100);
          const gint64 started = g_get_monotonic_time();
          live.P().boxes.SetAddress(live.Box(1),
                                    Gb(server.Url("/stream?size=" + std::to_string(kSize))));
          ASSERT_TRUE(WaitForStatusStart(live, "正在下载 stream（"));
          last = g_get_monotonic_time();
          measuring = true;
          const bool done = WaitFor([&] { return StatusBar(live) == "下载完成：stream"; }, 120000);
          measuring = false;
          ticks.disconnect();
          samples.disconnect();
          peak = std::max(peak, HeldKb());
          const double seconds = static_cast<double>(g_get_monotonic_time() - started) / 1e6;
          ASSERT_TRUE(done) << StatusBar(live);
          std::cout << "300 MB download: " << seconds << " s, worst GUI stall "
                    << static_cast<double>(worst) / 1000.0 << " ms, "
                    << (__sanitizer_get_current_allocated_bytes ? "heap " : "resident memory ")
                    << before / 1024 << " MB before, " << peak / 1024 << " MB at most (+"
                    << (peak - before) / 1024 << " MB)" << std::endl;
          RecordProperty("worst_stall_ms", static_cast<int>(worst / 1000));
          RecordProperty("memory_growth_mb", static_cast<int>((peak - before) / 1024));
          EXPECT_LT(peak - before, kGrowthKb);
          EXPECT_EQ(Files(), std::vector<std::string>{"stream"});
          ExpectSaved("stream", kSize);
          fs::remove(folder + "/stream");
          const bool quick = worst < kStallUs * kDeadlineRoom * kSanitizerSlowdown;
          if (quick || attempt == 2) {
            EXPECT_TRUE(quick) << "worst stall " << worst / 1000 << " ms in both downloads";
            break;
          }
          live.P().boxes.SetAddress(live.Box(1), Gb(server.Url("/page.html")));
          OpenPage(live);
        }
      },
      300000);
}

}  // namespace
}  // namespace kivo::test

namespace kivo::test {
namespace {

// The longest gap between two 5 ms ticks on the GUI thread while it lives.
struct StallMeter {
  gint64 last = g_get_monotonic_time();
  gint64 worst = 0;
  sigc::connection ticks = Glib::signal_timeout().connect(
      [this] {
        const gint64 now = g_get_monotonic_time();
        worst = std::max(worst, now - last);
        last = now;
        return true;
      },
      5);
  ~StallMeter() { ticks.disconnect(); }
};

// WebKit's own reading of a data: address on the GUI thread when a link to it is pointed at
// or followed: some 40 ms a megabyte in a bare WebKit window. It is not the program's to save.
constexpr gint64 kWebKitUsPerMb = 40 * 1000;

// A link to a data: address holds the whole file in the page. Pointing at one shows the start
// of its address in the status bar, not the megabytes of it, and the click saves the file.
// The stall allowed is WebKit's reading of the address plus a user's notice for the program's
// own work, each with the loaded machine's room; laying out the megabytes in the status bar
// would take seconds.
TEST_F(DownloadsE2e, ADataLinkOfMegabytesIsShownShortAndSaved) {
  constexpr std::int64_t kDataSize = 4 << 20;
  constexpr gint64 kWebKitUs = kWebKitUsPerMb * (kDataSize >> 20);
  LiveProgram live({server.Url("/datapage?size=" + std::to_string(kDataSize))});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Data", 30000));
    Gtk::Widget* page = live.Widget("超文本浏览框1");
    ASSERT_NE(page, nullptr);
    // The link is laid out before the pointer comes: a page hears of a pointer that rests.
    ASSERT_TRUE(WaitForPageDrawn(page, 30000));
    int x = 0, y = 0;
    ScreenPoint(*page, 100, 20, x, y);
    StallMeter pointing;
    Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y));
    ASSERT_TRUE(WaitFor([&] { return StatusBar(live).rfind("data:", 0) == 0; }, 10000))
        << StatusBar(live).substr(0, 80);
    Pump(2000);  // drawn meanwhile
    const std::string shown = StatusBar(live);
    EXPECT_LE(shown.size(), 1100u);
    EXPECT_EQ(shown.rfind("data:application/octet-stream;base64,AAECAwQF", 0), 0u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "…");
    std::cout << "pointing at a 4 MB data: link: worst GUI stall " << pointing.worst / 1000 << " ms"
              << std::endl;
    EXPECT_LT(pointing.worst, (kWebKitUs + kStallUs) * kDeadlineRoom * kSanitizerSlowdown);
    Xdo("click 1");
    WaitForStatus(live, "下载完成：big.bin", 30000);
    ExpectSaved("big.bin", kDataSize);
  });
}

// A data: address of 16 MB that the page follows by itself. WebKit's own reading of the
// address takes the GUI thread for a while (some 40 ms a megabyte in a bare WebKit window);
// the program adds nothing that grows with it. The figures are recorded.
TEST_F(DownloadsE2e, ABigDataAddressIsSaved) {
  constexpr std::int64_t kDataSize = 16 << 20;
  LiveProgram live({server.Url("/datapage?auto=1&size=" + std::to_string(kDataSize))});
  live.Run(
      [&] {
        ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Data", 30000));
        const long before = HeldKb();
        StallMeter meter;
        WaitForStatus(live, "下载完成：big.bin", 60000);
        std::cout << "16 MB data: download: worst GUI stall " << meter.worst / 1000 << " ms, "
                  << (HeldKb() - before) / 1024 << " MB more held" << std::endl;
        RecordProperty("data_worst_stall_ms", static_cast<int>(meter.worst / 1000));
        ExpectSaved("big.bin", kDataSize);
      },
      200000);
}

}  // namespace
}  // namespace kivo::test
