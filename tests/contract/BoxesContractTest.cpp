// The browse boxes port on both subjects: written addresses and loads.
#include <gtest/gtest.h>

#include <string>

#include "tests/contract/Subject.h"

namespace kivo::test {
namespace {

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
    for (const auto& c : cases) {
      P().boxes.SetAddress(box, c.written);
      EXPECT_EQ(P().boxes.Address(box), c.read) << c.written;
    }
  });
}

TEST_P(BoxesContract, ABrowseBoxThatNeverLoadedReportsNoLoadAndNoDialog) {
  subject->WithMainWindow([&] {
    const ComponentRef box = Main(mw::超文本浏览框1);
    for (ComponentRef b : {box, P().boxes.CloneBrowseBox(box)}) {
      const LoadState load = P().boxes.Loading(b);
      EXPECT_EQ(load.phase, LoadPhase::None);
      EXPECT_EQ(load.percent, 0);
      EXPECT_EQ(load.failure, "");
      EXPECT_FALSE(P().boxes.ShowsDialog(b));
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Both, BoxesContract, BothSubjects(), SubjectName);

}  // namespace
}  // namespace kivo::test
