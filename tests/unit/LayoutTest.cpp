// The layout rule: the address bar, tab strip and every browse box follow the window's size.
#include "app/MainWindow.h"
#include "tests/support/ProgramFixture.h"
#include "ui/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw = ui::MainWindow;

class LayoutTest : public ProgramTest {
 protected:
  // The handler takes the new size from the window's own fields, so both are set before the event
  // is fired.
  void Resize(int w, int h) {
    Main("").width = w;
    Main("").height = h;
    fake.Fire(Ref(""), Event::Resized);
  }
};

// The same figures follow from the offsets in the next test: 779 - 274 = 505, 779 - 37 = 742, 779
// - 8 = 771 and 474 - 116 = 358. The group box is 10 wider than the window.
TEST_F(LayoutTest, DesignSizeGivesTheDesignFigures) {
  Start({"http://127.0.0.1/"});
  Resize(779, 474);
  EXPECT_EQ(Main(mw::编辑框1).width, 505);
  EXPECT_EQ(Main(mw::图形按钮1).left, 742);
  EXPECT_EQ(Main(mw::分组框1).width, 789);
  EXPECT_EQ(Main(mw::高级选择夹1).width, 771);
  EXPECT_EQ(Main(mw::高级选择夹1).height, 358);
  EXPECT_EQ(Main(mw::超文本浏览框1).width, 771);
  EXPECT_EQ(Main(mw::超文本浏览框1).height, 358);
}

TEST_F(LayoutTest, OtherSizesFollowTheFormulas) {
  Start({"http://127.0.0.1/"});
  // At 100 by 50 the address bar's width becomes -174 and the box's height -66; nothing is clamped
  // to zero.
  for (auto [w, h] : {std::pair{1024, 749}, {300, 200}, {100, 50}}) {
    Resize(w, h);
    EXPECT_EQ(Main(mw::编辑框1).width, w - 274);
    EXPECT_EQ(Main(mw::图形按钮1).left, w - 37);
    EXPECT_EQ(Main(mw::超文本浏览框1).width, w - 8);
    EXPECT_EQ(Main(mw::超文本浏览框1).height, h - 116);  // negative sizes pass through unchanged
    EXPECT_EQ(Main(mw::高级选择夹1).height, h - 116);
  }
}

TEST_F(LayoutTest, EveryPageTabsBrowseBoxTakesTheFirstOnesSize) {
  Start();
  fake.ChooseTab(1);
  fake.ChooseTab(2);
  // ASSERT, since the loop reads elements 1 to 3; the list counts from 1.
  ASSERT_EQ(program.globals.BrowserList.Length(), 3);
  Resize(900, 600);
  for (int k = 1; k <= 3; ++k) {
    FakeControl& box = fake.Control(program.globals.BrowserList.Element(k));
    EXPECT_EQ(box.width, 892) << k;
    EXPECT_EQ(box.height, 484) << k;
  }
}

TEST_F(LayoutTest, ResizeBeforeCreationTouchesOnlyTheNamedControls) {
  fake.Start(mw::kName);  // built and created; now forget the list as before creation
  program.globals.BrowserList.Clear();
  // Taken before the resize, because with an empty list these two must stay put, while the button
  // and the first browse box are still laid out (800 - 8 = 792).
  const int left = Main(mw::编辑框1).left, statusTop = Main(mw::状态条1).top;
  Resize(800, 500);
  EXPECT_EQ(Main(mw::编辑框1).left, left);
  EXPECT_EQ(Main(mw::状态条1).top, statusTop);
  EXPECT_EQ(Main(mw::图形按钮6).left, 131);
  EXPECT_EQ(Main(mw::超文本浏览框1).width, 792);
}

}  // namespace
}  // namespace kivo::test
