// Soak: 200 rounds of opening a tab, loading a page, the page changing its title, closing the
// tab. Afterwards no browse box, web process or tab is left over, BrowserList has length 1,
// and the program's memory grew by no more than the site icons the rules appended, beside what
// WebKit itself keeps of every view it made (measured here with as many bare views).
#include <webkit2/webkit2.h>

#include "nav/AddressBar.h"
#include "tabs/TabSet.h"
#include "tests/reliability/LiveChecks.h"
#include "ui8/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw8 = ui8::MainWindow;

constexpr int kRounds = 200;
constexpr int kWarmUp = 10;  // caches that fill once (fonts, WebKit's first views) come first
// One icon: a 16x16 RGBA pixbuf (1 KiB of pixels) with its object and its entry in the strip.
constexpr long kIconBytes = 16 * 16 * 4 + 512;
// Room besides the icons and WebKit's share: allocator pages, caches of fixed size, and the
// few KiB per tab the toolkit keeps of a closed tab's widgets (about 11 KiB measured here).
constexpr long kSlackBytes = 4L << 20;

// What WebKit itself keeps of a view after the view is freed, measured the same way: bare web
// views made, loaded and destroyed in a window of their own, with none of the program's code.
long BareWebKitGrowth(const ReliabilityServer& server, int rounds) {
  Gtk::Window window;
  Gtk::Stack stack;
  window.add(stack);
  window.set_default_size(775, 378);
  window.show_all();
  long start = 0;
  for (int round = 0; round < kWarmUp + rounds; ++round) {
    if (round == kWarmUp) {
      Pump(500);
      start = HeapBytes();
    }
    GtkWidget* view = GTK_WIDGET(g_object_ref_sink(webkit_web_view_new()));
    gtk_container_add(GTK_CONTAINER(stack.gobj()), view);
    gtk_widget_show(view);
    gtk_stack_set_visible_child(stack.gobj(), view);
    const std::string address = server.Url("/soak/" + std::to_string(round) + "/");
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), address.c_str());
    const std::string title = "Soak " + std::to_string(round) + " changed";
    EXPECT_TRUE(WaitFor(
        [&] {
          const char* t = webkit_web_view_get_title(WEBKIT_WEB_VIEW(view));
          return t && title == t;
        },
        15000))
        << "bare round " << round;
    gtk_container_remove(GTK_CONTAINER(stack.gobj()), view);
    gtk_widget_destroy(view);
    g_object_unref(view);
    Pump(20);
  }
  Pump(1000);
  return HeapBytes() - start;
}

class Soak : public ::testing::Test {
 protected:
  void SetUp() override { RemoveIniFiles(); }
  ReliabilityServer server;
};

TEST_F(Soak, TwoHundredRoundsLeaveNothingBehind) {
  LiveProgram live({server.Url("/a.html")});
  live.Run(
      [&] {
        Program& prog = live.Prog();
        Platform& p = live.P();
        const ComponentRef strip = live.Main(mw8::高级选择夹1);
        ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
        ViewTracker views;
        int icons = 0;      // images the strip's list grew by
        int lastImage = 1;  // the highest image index seen; 0 and 1 are the strip's own
        long heapStart = 0, rssStart = 0;
        size_t processesStart = 0;
        const auto started = std::chrono::steady_clock::now();

        for (int round = 0; round < kWarmUp + kRounds; ++round) {
          if (round == kWarmUp) {
            Pump(500);
            heapStart = HeapBytes();
            rssStart = ResidentKiB();
            processesStart = WebProcesses().size();
            icons = 0;
          }
          // Every tenth round by real clicks, the others through the handlers those clicks run.
          const bool real = round % 10 == 0;
          if (real)
            Click(*live.Widget(mw8::高级选择夹1), 143 + 60, 12);  // the trailing tab
          else
            OpenNewTab(prog);
          ASSERT_TRUE(WaitFor([&] { return prog.globals.BrowserList.Length() == 2; }))
              << "round " << round;
          const std::string title = "Soak " + std::to_string(round);
          p.windows.SetText(live.Main(mw8::编辑框1),
                            Gb(server.Url("/soak/" + std::to_string(round) + "/")));
          GoToAddress(prog);
          ASSERT_TRUE(live.WaitForTitle(live.Box(2), title + " changed")) << "round " << round;
          // Both titles reached the handlers: the tab shows the second, with the site's icon.
          ASSERT_TRUE(WaitFor([&] {
            return U8(Inspect(p).TabCaption(strip, 1)).rfind(title + " changed", 0) == 0 &&
                   Inspect(p).TabImage(strip, 1) >= 2;
          })) << "round "
              << round << ": " << U8(Inspect(p).TabCaption(strip, 1));
          views.Track(MainWindowWidget());
          const int image = Inspect(p).TabImage(strip, 1);
          icons += std::max(0, image - lastImage);
          lastImage = std::max(lastImage, image);
          if (real)
            ClickCentre(*live.Widget(mw8::图形按钮6));  // the close button of the tab in front
          else
            CloseCurrentTab(prog);
          ASSERT_TRUE(WaitFor([&] { return prog.globals.BrowserList.Length() == 1; }))
              << "round " << round;
          if (round >= kWarmUp && (round - kWarmUp + 1) % 50 == 0) {
            Pump(200);
            std::printf("soak: after %d rounds heap %+ld KiB, resident %+ld KiB, %d icons\n",
                        round - kWarmUp + 1, (HeapBytes() - heapStart) / 1024,
                        ResidentKiB() - rssStart, icons);
          }
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

        // Closed boxes free their views once the main loop lets go; processes end soon after.
        EXPECT_TRUE(WaitFor([&] { return WebProcesses().size() <= processesStart; }, 20000))
            << WebProcesses().size() << " web processes, " << processesStart << " after warm-up";
        Pump(1000);
        EXPECT_EQ(prog.globals.BrowserList.Length(), 1);
        EXPECT_EQ(p.strips.TabCount(strip), 2);
        EXPECT_EQ(BrowseViewsOfMainWindow(), 1);
        // Every closed tab's view is freed, not only taken out of the window.
        EXPECT_EQ(views.Freed(), views.Seen() - 1)
            << views.Seen() << " views seen, " << views.Freed() << " freed";
        EXPECT_EQ(live.Caption(), "Page A - KIVO浏览器M1");
        const long heapGrowth = HeapBytes() - heapStart;
        const long rssGrowthKiB = ResidentKiB() - rssStart;
        const long bare = BareWebKitGrowth(server, kRounds);
        const long allowed = icons * kIconBytes + std::max(0L, bare) + kSlackBytes;
        std::printf(
            "soak: %d rounds in %.0f s; %d icons appended (%ld KiB allowed for them); heap "
            "%+ld KiB, resident %+ld KiB; bare WebKit views, as many: heap %+ld KiB; web "
            "processes %zu after warm-up, %zu at the end; %d of %d views freed\n",
            kRounds, seconds, icons, icons * kIconBytes / 1024, heapGrowth / 1024, rssGrowthKiB,
            bare / 1024, processesStart, WebProcesses().size(), views.Freed(), views.Seen());
        // Every round's title and retitle bring the same icon: it was appended once, in the
        // warm-up, and the list has not grown since.
        EXPECT_EQ(icons, 0);
        // AddressSanitizer's allocator keeps freed blocks in quarantine and pads every block: its
        // figures are reported, and the bound holds for the program's own allocator.
        if (!__sanitizer_get_current_allocated_bytes) {
          EXPECT_LE(heapGrowth, allowed)
              << "the heap grew by more than the icons, what WebKit keeps of as many bare views, "
                 "and the slack";
        }
        Screenshot("soak-end.png");
      },
      900000);
}

}  // namespace
}  // namespace kivo::test
