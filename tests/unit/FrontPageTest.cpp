// The front page: what the window caption, the address bar and the status line say of the tab
// in front, and what a page event costs in port calls.
#include <gtest/gtest.h>

#include <functional>

#include "app/MainWindow.h"
#include "pagetools/Zoom.h"
#include "tabs/TabMoves.h"
#include "tests/support/ProgramFixture.h"
#include "tests/unit/PortCount.h"

namespace kivo::test {
namespace {

const std::string kPng = "\x89PNG\r\n\x1a\n-icon-bytes";

// A started program whose every port call is counted.
class PortCostTest : public ::testing::Test {
 protected:
  PortCostTest() : counted(fake), program(counted) {
    BindAllWindows(program);
    fake.Start("MainWindow");
  }
  ComponentRef Box(int k) { return program.globals.BrowserList.Element(k); }
  FakeControl& Main(const std::string& name) { return fake.Main(name); }

  FakePlatform fake;
  CountedPlatform counted;
  Program program;
};

// Sender, whether it is in front, the caption, what the user types and the address bar, the
// tab's caption, tooltip and icon: every call once, and the title and address only from the event.
TEST_F(PortCostTest, ATitleChangeCostsAHandfulOfPortCallsNotTwenty) {
  fake.httpReplies["http://s.example/dir/favicon.ico"] = kPng;
  fake.ChooseTab(1);
  fake.PageLoaded(Box(2), "http://b.example/", "乙");
  const struct {
    const char* what;
    int box;
    std::string address, title;
    int most;
  } cases[] = {
      {"the page in front", 2, "http://s.example/page.html", "甲", 12},
      {"the page in front, with its site's icon", 2, "http://s.example/dir/", "丙", 14},
      {"the same title again", 2, "http://s.example/page.html", "丙", 10},
      {"a page behind it", 1, "http://s.example/page.html", "丁", 6},
  };
  for (const auto& c : cases) {
    counted.Reset();
    fake.PageLoaded(Box(c.box), c.address, c.title);
    EXPECT_LE(counted.Total(), c.most) << c.what;
    EXPECT_EQ(counted.Count("Title"), 0) << c.what;
    EXPECT_EQ(counted.Count("Address"), 0) << c.what;
  }
  EXPECT_EQ(Main("").text, "丙 - KIVO浏览器M1") << "the page behind leaves the caption";
}

class FrontPageTest : public ProgramTest {
 protected:
  void SetUp() override { Start(); }
  ComponentRef Box(int k) { return program.globals.BrowserList.Element(k); }
  void Link(int k, const std::string& link) {
    fake.Control(Box(k)).statusText = link;
    fake.Fire(Box(k), Event::StatusTextChanged);
  }
  void Refused(int k) {
    EventArgs e;
    e.index = static_cast<int>(Permission::Location);
    fake.Fire(Box(k), Event::PermissionRefused, e);
  }
  void Downloading(std::int64_t received) {
    Download d;
    d.id = 1;
    d.name = "a.zip";
    d.received = received;
    d.size = 1024 * 1024;
    fake.DownloadChanges(d);
  }
};

// The newest of the page's own status and the notices speaks; the page in front speaking again
// (its link, its load, another tab in front) silences a notice, a zoom notice's moment takes
// back that notice alone, and a page behind the one in front says nothing.
TEST_F(FrontPageTest, WhichNoticeWinsAndWhatClearsWhat) {
  const std::string opening = "正在打开网页 http://a.example/…";
  const std::string link = "http://a.example/link";
  const std::string refused = "已阻止此网页使用位置信息";
  const struct {
    const char* what;
    std::function<void()> step;
    std::string status;
  } steps[] = {
      {"a load starts", [&] { fake.LoadStarts(Box(1), "http://a.example/"); }, opening},
      {"a link over the load", [&] { Link(1, link); }, link},
      {"a permission refused", [&] { Refused(1); }, refused},
      {"the page's load speaks again", [&] { fake.LoadProgresses(Box(1), 50); }, link},
      {"a download", [&] { Downloading(0); }, "正在下载 a.zip（0%，0 B / 1.0 MB）"},
      {"a zoom over the download", [&] { ZoomIn(program); }, "缩放：110%"},
      {"the download over the zoom", [&] { Downloading(512 * 1024); },
       "正在下载 a.zip（50%，512.0 KB / 1.0 MB）"},
      {"the zoom's moment ends", [&] { fake.PassTime(2500); },
       "正在下载 a.zip（50%，512.0 KB / 1.0 MB）"},
      {"another zoom", [&] { ZoomIn(program); }, "缩放：120%"},
      {"a tab opened behind",
       [&] {
         OpenInBackgroundTab(program, "http://b.example/");
         fake.LoadStarts(Box(2), "http://b.example/");
         Link(2, "http://b.example/link");
         Refused(2);
       },
       "缩放：120%"},
      {"the zoom's moment ends", [&] { fake.PassTime(2500); }, link},
      {"the link goes", [&] { Link(1, ""); }, opening + "（50%）"},
      {"the tab behind chosen", [&] { fake.ChooseTab(1); }, "http://b.example/link"},
      {"a permission refused", [&] { Refused(2); }, refused},
      {"the first tab's load ends behind", [&] { fake.LoadEnds(Box(1)); }, refused},
      {"the first tab chosen again", [&] { fake.ChooseTab(0); }, "完成"},
      {"the second tab sleeps",
       [&] {
         Link(2, "");
         fake.nowMs += 10 * 60 * 1000;
         fake.Fire(Ref(""), Event::MemoryPressure);
       },
       "完成"},
      {"and is chosen", [&] { fake.ChooseTab(1); }, "此选项卡已休眠以节省内存，正在重新载入…"},
      {"a download over the sleep notice", [&] { Downloading(1024 * 1024); },
       "正在下载 a.zip（100%，1.0 MB / 1.0 MB）"},
      {"its load speaks again", [&] { fake.LoadProgresses(Box(2), 40); },
       "此选项卡已休眠以节省内存，正在重新载入…"},
      {"its load ends", [&] { fake.LoadEnds(Box(2)); }, "完成"},
  };
  for (const auto& s : steps) {
    s.step();
    EXPECT_EQ(Main("状态条1").text, s.status) << s.what;
  }
  EXPECT_EQ(fake.PendingSteps(), 0);
}

// The address bar and the status line written at start leave the designed caption alone, until
// a page gives its title.
TEST_F(ProgramTest, TheDesignedCaptionStaysUntilAPageGivesItsTitle) {
  FakePlatform designed;
  designed.Start("MainWindow");  // nothing bound: the window as its description makes it
  Start();
  EXPECT_EQ(Main("编辑框1").text, "about:Tabs");
  fake.LoadStarts(Ref("超文本浏览框1"), "about:Tabs");
  EXPECT_EQ(Main("状态条1").text, "正在打开网页 about:Tabs…");
  EXPECT_EQ(Main("").text, designed.Main("").text);
  fake.PageLoaded(Ref("超文本浏览框1"), "about:Tabs", "");
  EXPECT_EQ(Main("").text, " - KIVO浏览器M1");
}

}  // namespace
}  // namespace kivo::test
