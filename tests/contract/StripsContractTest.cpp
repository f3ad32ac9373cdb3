// The tab strips port on both subjects: changes, the current header, images, a tab chosen.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Inspection.h"
#include "tests/contract/Subject.h"

namespace kivo::test {
namespace {

// Holds the main window's tab strip to the same behaviour on each subject. Handlers are bound
// before WithMainWindow opens the window, and the script inside then changes the strip and
// compares. Changes made through the port are checked straight after the call, while a user's
// choice needs Pump before its events arrive. The tab cases rely on the strip opening with two
// tabs, the first one (index 0) current.
class StripsContract : public PortContract {};

TEST_P(StripsContract, TabChangesRaiseTabsChangedButTheCurrentTabAgainDoesNot) {
  int changes = 0;
  P().windows.Bind(mw::kName, mw::高级选择夹1, Event::TabsChanged,
                   [&](const EventArgs&) { ++changes; });
  subject->WithMainWindow([&] {
    const ComponentRef strip = Main(mw::高级选择夹1);
    ASSERT_EQ(P().strips.TabCount(strip), 2);
    ASSERT_EQ(P().strips.CurrentTab(strip), 0);
    P().strips.InsertTab(strip, 1, "page", 0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(P().strips.CurrentTab(strip), 0);
    P().strips.SetCurrentTab(strip, 1);
    EXPECT_EQ(changes, 2);
    P().strips.SetCurrentTab(strip, 1);
    EXPECT_EQ(changes, 2) << "the current tab again is no change";
    // Inserting in front shifts the current tab from 1 to 2, and removing that tab shifts it back
    // to 1. Together they bring the count from 2 to 4.
    P().strips.InsertTab(strip, 0, "before", 0);
    EXPECT_EQ(P().strips.CurrentTab(strip), 2) << "the current tab stays current";
    P().strips.RemoveTab(strip, 0);
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(P().strips.CurrentTab(strip), 1);
    EXPECT_EQ(Inspect(P()).TabCaption(strip, 1), "page");
  });
}

TEST_P(StripsContract, TheCurrentTabsHeaderLies143PixelsPerTabWhileNothingScrolled) {
  subject->WithMainWindow([&] {
    const ComponentRef strip = Main(mw::高级选择夹1);
    EXPECT_EQ(P().strips.CurrentTabLeft(strip), 0);
    // Each page goes in before the last tab, at 1, 2 and 3, which leaves five tabs, 0 to 4.
    for (int i = 0; i < 3; ++i)
      P().strips.InsertTab(strip, P().strips.TabCount(strip) - 1, "page", 0);
    // The order jumps both ways, so a position left over from the previous step would show. Tab 3
    // lies at 429, tab 4 at 572.
    for (int current : {3, 2, 0, 4}) {
      P().strips.SetCurrentTab(strip, current);
      subject->Pump();
      EXPECT_EQ(P().strips.CurrentTabLeft(strip), 143 * current) << current;
    }
  });
}

TEST_P(StripsContract, ImageBytesAppendedAgainGiveTheirImageAgain) {
  auto png = [](int size) {  // the C calls: the double's run has no gtkmm set up
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, size, size);
    gdk_pixbuf_fill(pixbuf, 0x3366ccff);
    gchar* buffer = nullptr;
    gsize length = 0;
    gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &length, "png", nullptr, nullptr);
    // PNG data contains zero bytes, so the length must be passed. The copy lets the C buffer be
    // freed at once.
    std::string bytes(buffer, length);
    g_free(buffer);
    g_object_unref(pixbuf);
    return bytes;
  };
  subject->WithMainWindow([&] {
    const ComponentRef strip = Main(mw::高级选择夹1);
    EXPECT_EQ(P().strips.AppendTabImage(strip, png(32)), 2);
    EXPECT_EQ(P().strips.AppendTabImage(strip, png(16)), 3);
    EXPECT_EQ(P().strips.AppendTabImage(strip, png(32)), 2) << "the same bytes again";
    // Bytes that are no image give 0 and take up no index, which is why the next new picture gets
    // 4.
    EXPECT_EQ(P().strips.AppendTabImage(strip, "<html>404</html>"), 0);
    EXPECT_EQ(P().strips.AppendTabImage(strip, "<html>404</html>"), 0);
    EXPECT_EQ(P().strips.AppendTabImage(strip, png(24)), 4) << "nothing else was appended";
  });
}

TEST_P(StripsContract, AChosenTabIsCurrentAtOnceAndRaisesItsEventsLater) {
  std::vector<std::string> seen;
  P().windows.Bind(mw::kName, mw::高级选择夹1, Event::TabChosen, [&](const EventArgs& e) {
    seen.push_back("chosen " + std::to_string(e.index));
  });
  P().windows.Bind(mw::kName, mw::高级选择夹1, Event::TabsChanged,
                   [&](const EventArgs&) { seen.push_back("changed"); });
  subject->WithMainWindow([&] {
    const ComponentRef strip = Main(mw::高级选择夹1);
    // The input alone switches the tab; both events wait for Pump and then arrive with the choice
    // first.
    subject->UserChoosesTab(1);
    EXPECT_EQ(P().strips.CurrentTab(strip), 1);
    EXPECT_TRUE(seen.empty()) << "delivered inside the input";
    subject->Pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"chosen 1", "changed"}));
    subject->UserChoosesTab(1);
    subject->Pump();
    EXPECT_EQ(seen.size(), 2u) << "the current tab again raises nothing";
  });
}

INSTANTIATE_TEST_SUITE_P(Both, StripsContract, BothSubjects(), SubjectName);

}  // namespace
}  // namespace kivo::test
