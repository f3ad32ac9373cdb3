// The page tools port on both subjects: zoom, full screen, steps that run later.
#include <gtest/gtest.h>

#include <vector>

#include "tests/contract/Subject.h"

namespace kivo::test {
namespace {

// Checks the page tools by setting a value and reading it back, for zoom and full screen, and by
// recording the order in which delayed steps run. The scripts run while the main window is open,
// because the zoomed box and the window are found in it.
class PageToolsContract : public PortContract {};

TEST_P(PageToolsContract, AZoomReadsBackAndANewBoxStartsAtTheDesignedSize) {
  subject->WithMainWindow([&] {
    const ComponentRef box = Main(mw::超文本浏览框1);
    EXPECT_EQ(P().tools.Zoom(box), 100);
    for (int percent : {30, 67, 133, 300, 100, 110}) {
      P().tools.SetZoom(box, percent);
      EXPECT_EQ(P().tools.Zoom(box), percent);
    }
    // The loop ended on 110, so a clone that copied its source's zoom would show here; the next
    // line checks that cloning left the source alone.
    EXPECT_EQ(P().tools.Zoom(P().boxes.CloneBrowseBox(box)), 100);
    EXPECT_EQ(P().tools.Zoom(box), 110);
  });
}

TEST_P(PageToolsContract, FullScreenReadsBackAsTheUserSetIt) {
  subject->WithMainWindow([&] {
    const ComponentRef window = Main("");
    EXPECT_EQ(P().tools.Fullscreen(window), FullscreenMode::Off);
    P().tools.SetFullscreen(window, true);
    EXPECT_EQ(P().tools.Fullscreen(window), FullscreenMode::Window);
    // Asking twice must not toggle: the second true leaves the window full screen.
    P().tools.SetFullscreen(window, true);
    EXPECT_EQ(P().tools.Fullscreen(window), FullscreenMode::Window);
    P().tools.SetFullscreen(window, false);
    EXPECT_EQ(P().tools.Fullscreen(window), FullscreenMode::Off);
  });
}

TEST_P(PageToolsContract, ALaterStepRunsOnceAfterItsTimeNotAtOnce) {
  subject->WithMainWindow([&] {
    std::vector<int> ran;
    P().tools.After(300, [&] { ran.push_back(2); });
    P().tools.After(50, [&] { ran.push_back(1); });
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(subject->PassTime(2000, [&] { return ran.size() == 2; }));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    // The condition never holds, so the full 400 ms pass and a step that ran again would be
    // counted.
    subject->PassTime(400, [] { return false; });
    EXPECT_EQ(ran.size(), 2u);
  });
}

INSTANTIATE_TEST_SUITE_P(Both, PageToolsContract, BothSubjects(), SubjectName);

}  // namespace
}  // namespace kivo::test
