// The front page: what the window caption, the address bar and the status line say of the tab
// in front, and what a page event costs in port calls.
#include <gtest/gtest.h>

#include "app/MainWindow.h"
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

}  // namespace
}  // namespace kivo::test
