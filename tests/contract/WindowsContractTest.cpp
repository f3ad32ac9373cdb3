// The windows port on both subjects: bindings, events delivered later, closed windows.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Inspection.h"
#include "tests/contract/Subject.h"
#include "tests/support/TestText.h"

namespace kivo::test {
namespace {

// Holds window lookup, event bindings and control properties to the same behaviour on each
// subject. Handlers are bound by window and control name before the window opens, and they count
// or record into locals of the test. The script then acts through the port or as the user, and
// Pump lets waiting events arrive before the counts are compared. What the port itself does not
// read back, such as an edit box's picture and note, is read through Inspect.
class WindowsContract : public PortContract {};

TEST_P(WindowsContract, ASecondBindReplacesTheFirst) {
  std::vector<std::string> ran;
  P().windows.Bind(mw::kName, mw::图形按钮1, Event::Clicked,
                   [&](const EventArgs&) { ran.push_back("first"); });
  ::testing::TestPartResultArray faults;
  {
    ::testing::ScopedFakeTestPartResultReporter capture(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &faults);
    // The double reports a second bind as a test failure, so it is caught here and counted below:
    // one for the double, none for the real adapter.
    P().windows.Bind(mw::kName, mw::图形按钮1, Event::Clicked,
                     [&](const EventArgs&) { ran.push_back("second"); });
  }
  EXPECT_EQ(faults.size(), subject->FlagsSecondBind() ? 1 : 0);
  subject->WithMainWindow([&] {
    subject->UserClicks(mw::图形按钮1);
    subject->Pump();
  });
  // One entry shows both that the first handler is gone and that the second ran once.
  EXPECT_EQ(ran, std::vector<std::string>{"second"});
}

TEST_P(WindowsContract, AMouseReleaseArrivesLater) {
  int released = 0;
  P().windows.Bind(mw::kName, mw::编辑框1, Event::LeftButtonReleased,
                   [&](const EventArgs&) { ++released; });
  subject->WithMainWindow([&] {
    subject->UserReleasesLeftButton(mw::编辑框1);
    // The handler must not run inside the input; it waits for the loop.
    EXPECT_EQ(released, 0);
    subject->Pump();
    EXPECT_EQ(released, 1);
  });
}

TEST_P(WindowsContract, FindGivesNoControlForAClosedWindow) {
  subject->WithMainWindow([&] { EXPECT_TRUE(Main(mw::编辑框1).Valid()); });
  // WithMainWindow has closed the window by now, so the lookup that worked inside it gives an
  // invalid reference.
  EXPECT_FALSE(Main(mw::编辑框1).Valid());
  EXPECT_FALSE(Main("").Valid());
}

// Each picture shows with its tooltip, and a note opens on it, which the next picture closes;
// without a picture there is no tooltip and no note.
TEST_P(WindowsContract, AnEditBoxShowsAPictureAtItsStartAndANoteOnIt) {
  subject->WithMainWindow([&] {
    const ComponentRef edit = Main(mw::编辑框1);
    Inspection& look = Inspect(P());
    EXPECT_EQ(look.EditIconShown(edit), EditIcon::None) << "none at first";
    const std::string text = Gb("网站：甲.example\n颁发者：乙");
    for (const auto& [icon, tooltip] : {std::pair{EditIcon::Padlock, Gb("连接是安全的")},
                                        std::pair{EditIcon::Warning, Gb("不安全：证书错误")},
                                        std::pair{EditIcon::OpenPadlock, Gb("连接不安全")}}) {
      // From the second round on, the previous round's note is still open here, so this call must
      // also close it.
      P().windows.SetEditIcon(edit, icon, tooltip);
      EXPECT_EQ(look.EditIconShown(edit), icon) << U8(tooltip);
      EXPECT_EQ(look.EditIconTooltip(edit), tooltip);
      EXPECT_EQ(look.IconNote(edit), "") << "no note before it is asked for, the last one closed";
      P().windows.ShowIconNote(edit, tooltip, text);
      EXPECT_EQ(look.IconNote(edit), tooltip + "\n" + text);
    }
    // The last note is still open, so clearing the picture has to take away both the tooltip and
    // the note.
    P().windows.SetEditIcon(edit, EditIcon::None, "");
    EXPECT_EQ(look.EditIconShown(edit), EditIcon::None);
    EXPECT_EQ(look.EditIconTooltip(edit), "");
    EXPECT_EQ(look.IconNote(edit), "") << "the note goes with its picture";
    P().windows.ShowIconNote(edit, Gb("连接不安全"), text);
    EXPECT_EQ(look.IconNote(edit), "") << "nothing to point at";
  });
}

TEST_P(WindowsContract, AMenuItemsTickIsWrittenAndReadAndMakesNoClick) {
  int clicks = 0;
  P().windows.Bind(mw::kName, mw::菜单必应, Event::Clicked, [&](const EventArgs&) { ++clicks; });
  subject->WithMainWindow([&] {
    const ComponentRef item = Main(mw::菜单必应);
    EXPECT_EQ(P().windows.GetInt(item, Prop::Checked), 0);
    P().windows.SetInt(item, Prop::Checked, 1);
    EXPECT_EQ(P().windows.GetInt(item, Prop::Checked), 1);
    P().windows.SetInt(item, Prop::Checked, 0);
    EXPECT_EQ(P().windows.GetInt(item, Prop::Checked), 0);
    // Gives a click raised late by the writes time to arrive before the count is checked.
    subject->Pump();
  });
  EXPECT_EQ(clicks, 0);
}

TEST_P(WindowsContract, AWrittenEditTextRaisesNoTextChange) {
  int changes = 0;
  P().windows.Bind(mw::kName, mw::编辑框1, Event::TextChanged,
                   [&](const EventArgs&) { ++changes; });
  subject->WithMainWindow([&] {
    const ComponentRef edit = Main(mw::编辑框1);
    // The box has the focus when it is written, as it would while a user types, and even then the
    // write must not count as a change.
    P().windows.Focus(edit);
    subject->Pump();
    P().windows.SetText(edit, "written by the port");
    // A change event delivered late would arrive here, so the zero below covers it too.
    subject->Pump();
    EXPECT_EQ(P().windows.GetText(edit), "written by the port");
  });
  EXPECT_EQ(changes, 0);
}

INSTANTIATE_TEST_SUITE_P(Both, WindowsContract, BothSubjects(), SubjectName);

}  // namespace
}  // namespace kivo::test
