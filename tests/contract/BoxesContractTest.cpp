// The browse boxes port on both subjects: written addresses and loads.
#include <gtest/gtest.h>

#include <string>

#include "tests/contract/Subject.h"
#include "tests/support/TestText.h"

namespace kivo::test {
namespace {

// Checks how a browse box reports addresses, its back and forward lists and its load state, and
// how an address is turned into a name. The cases that need a box run their script inside
// WithMainWindow, since the box is found in the open window; the naming case takes plain text and
// needs no window. The same expectations hold for each subject the suite is instantiated with.
class BoxesContract : public PortContract {};

TEST_P(BoxesContract, AWrittenAddressReadsBackAsLoaded) {
  subject->WithMainWindow([&] {
    const ComponentRef box = Main(mw::超文本浏览框1);
    const struct {
      std::string written, read;
    } cases[] = {
        {"127.0.0.1:9/contract", "http://127.0.0.1:9/contract"},
        {"http://127.0.0.1:9/x?y", "http://127.0.0.1:9/x?y"},
        {"about:Tabs", "about:Tabs"},
        {"", "about:Tabs"},  // the empty address does nothing
    };
    // The cases share one box and their order counts: the empty address is written last, so what
    // it reads back is the "about:Tabs" left by the case before it.
    for (const auto& c : cases) {
      P().boxes.SetAddress(box, c.written);
      EXPECT_EQ(P().boxes.Address(box), c.read) << c.written;
    }
  });
}

TEST_P(BoxesContract, ANewBoxHasNoPagesBackOrForwardAndGoesNowherePastTheEnds) {
  subject->WithMainWindow([&] {
    const ComponentRef box = Main(mw::超文本浏览框1);
    EXPECT_TRUE(P().boxes.BackForwardList(box, false).empty());
    EXPECT_TRUE(P().boxes.BackForwardList(box, true).empty());
    const std::string before = P().boxes.Address(box);
    // With both lists empty each step points past an end, and 0 points at the page already shown;
    // the loop is pumped before comparing, so a load started late would still be noticed.
    for (int steps : {-1, 1, 0, -30}) P().boxes.GoBackForward(box, steps);
    subject->Pump();
    EXPECT_EQ(P().boxes.Address(box), before);
  });
}

TEST_P(BoxesContract, ABrowseBoxThatNeverLoadedReportsNoLoadAndNoDialog) {
  subject->WithMainWindow([&] {
    const ComponentRef box = Main(mw::超文本浏览框1);
    // The clone is checked beside the designed box, so a copy may not start with a load state of
    // its own.
    for (ComponentRef b : {box, P().boxes.CloneBrowseBox(box)}) {
      const LoadState load = P().boxes.Loading(b);
      EXPECT_EQ(load.phase, LoadPhase::None);
      EXPECT_EQ(load.percent, 0);
      EXPECT_EQ(load.failure, "");
      EXPECT_FALSE(P().boxes.ShowsDialog(b));
    }
  });
}

// What a page that brings no title is called, in program texts.
TEST_P(BoxesContract, AnAddressIsNamedByItsLastPathSegmentElseByItsHost) {
  const struct {
    std::string address, name;
  } cases[] = {
      {"http://127.0.0.1:9/docs/report.pdf", "report.pdf"},
      {"http://127.0.0.1:9/a/clip.webm?t=3/x#y/z", "clip.webm"},
      {"http://127.0.0.1:9/dir/", "dir"},
      {"http://user:pw@127.0.0.1:9/", "127.0.0.1"},
      {"http://[::1]:9", "[::1]"},
      {"file:///tmp/notes.txt", "notes.txt"},
      {"http://127.0.0.1:9/%E6%8A%A5%E5%91%8A.txt", Gb("报告.txt")},
      {"http://127.0.0.1:9/%B1%A8%B8%E6.txt", Gb("报告.txt")},  // GBK, as some sites escape it
      {"http://127.0.0.1:9/a%2Fb%0A%00c", "a/bc"},              // no control characters
      {"http://127.0.0.1:9/a%zz%4", "a%zz%4"},
      {"http://127.0.0.1:9/%0A", "127.0.0.1"},
      {"blob:http://127.0.0.1:9/1f2e-33", "1f2e-33"},
      {"data:text/plain;base64,aGVsbG8=", "data:text/plain;base64"},
      {"about:blank", "about:blank"},
      {"", ""},
  };
  // Query and fragment are cut before the last slash is sought, so "/a/clip.webm?t=3/x#y/z" gives
  // "clip.webm" and not "z".
  for (const auto& c : cases) EXPECT_EQ(P().boxes.AddressName(c.address), c.name) << c.address;
}

INSTANTIATE_TEST_SUITE_P(Both, BoxesContract, BothSubjects(), SubjectName);

}  // namespace
}  // namespace kivo::test
