// A tab's web process killed (SIGKILL) from outside: the window and the tab with a process of
// its own keep working, the crashed tab shows the program's own short page in Chinese, and a
// reload or a typed address brings its page back.
#include "nav/AddressBar.h"
#include "tabs/TabSet.h"
#include "tests/reliability/LiveChecks.h"
#include "ui8/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw8 = ui8::MainWindow;

constexpr const char* kCrashTitle = "页面已崩溃";

class WebProcessCrash : public ::testing::Test {
 protected:
  void SetUp() override { RemoveIniFiles(); }

  // The web process that appears while step runs: the one the step's page got.
  static pid_t NewProcess(const std::set<pid_t>& before) {
    pid_t found = 0;
    WaitFor(
        [&] {
          for (pid_t p : WebProcesses())
            if (!before.count(p)) found = p;
          return found != 0;
        },
        10000);
    return found;
  }
  static void Kill(pid_t pid) {
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGKILL), 0);
  }

  ReliabilityServer server;
};

TEST_F(WebProcessCrash, KilledTabShowsItsOwnPageAndComesBackOthersKeepWorking) {
  const std::set<pid_t> none = WebProcesses();
  LiveProgram live({server.Url("/a.html")});
  live.Run([&] {
    const ComponentRef strip = live.Main(mw8::高级选择夹1);
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
    const pid_t first = NewProcess(none);
    ASSERT_GT(first, 0);
    // A second tab with a page of its own, from another site.
    const std::set<pid_t> withFirst = WebProcesses();
    OpenNewTab(live.Prog());
    live.P().windows.SetText(live.Main(mw8::编辑框1),
                             Gb("http://localhost:" + server.Url("/b.html").substr(17)));
    GoToAddress(live.Prog());
    ASSERT_TRUE(live.WaitForTitle(live.Box(2), "Page B"));
    const pid_t second = NewProcess(withFirst);
    ASSERT_GT(second, 0) << "the second tab got no web process of its own";
    ASSERT_NE(first, second);

    // The first tab's process dies while the second tab is in front.
    Kill(first);
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), kCrashTitle, 10000))
        << "the crashed tab shows [" << U8(live.P().boxes.Title(live.Box(1))) << "]";
    EXPECT_EQ(U8(live.Look().TabCaption(strip, 0)).rfind(kCrashTitle, 0), 0u)
        << U8(live.Look().TabCaption(strip, 0));
    EXPECT_TRUE(WebProcesses().count(second));
    EXPECT_EQ(U8(live.P().boxes.Title(live.Box(2))), "Page B");
    EXPECT_EQ(live.Caption(), "Page B - KIVO浏览器M1");  // the window follows the tab in front
    // The second tab still loads pages, through real typing.
    live.TypeAddress(server.Url("/a.html"));
    EXPECT_TRUE(live.WaitForTitle(live.Box(2), "Page A"));

    // The crashed tab, chosen by a real click: its own page, and its address kept.
    Click(*live.Widget(mw8::高级选择夹1), 60, 12);
    ASSERT_TRUE(WaitFor([&] { return live.P().strips.CurrentTab(strip) == 0; }));
    EXPECT_EQ(live.Caption(), std::string(kCrashTitle) + " - KIVO浏览器M1");
    EXPECT_EQ(U8(live.P().windows.GetText(live.Main(mw8::编辑框1))), server.Url("/a.html"));
    Screenshot("crashed-tab.png");

    // Refresh brings the page back, in the process WebKit started for the crashed tab.
    ClickCentre(*live.Widget(mw8::图形按钮3));
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A", 15000))
        << "refresh left [" << U8(live.P().boxes.Title(live.Box(1))) << "]";
    EXPECT_EQ(live.Caption(), "Page A - KIVO浏览器M1");
    std::set<pid_t> others = WebProcesses();
    EXPECT_FALSE(others.count(first));
    others.erase(second);
    ASSERT_EQ(others.size(), 1u) << "one web process per tab";
    const pid_t third = *others.begin();

    // Killed again (after the crash-loop guard's two seconds): a typed address brings it back.
    Pump(2100);
    Kill(third);
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), kCrashTitle, 10000));
    live.TypeAddress(server.Url("/b.html"));
    EXPECT_TRUE(live.WaitForTitle(live.Box(1), "Page B", 15000))
        << "typing left [" << U8(live.P().boxes.Title(live.Box(1))) << "]";
    EXPECT_EQ(live.Caption(), "Page B - KIVO浏览器M1");
    EXPECT_EQ(U8(live.P().boxes.Title(live.Box(2))), "Page A");
    Screenshot("crashed-tab-back.png");
  });
}

}  // namespace
}  // namespace kivo::test
