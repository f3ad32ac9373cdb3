// The page finds port on both subjects: the find bar follows the box raised.
#include <gtest/gtest.h>

#include "tests/contract/Subject.h"

namespace kivo::test {
namespace {

// Checks that one find bar serves the browse boxes of a window: opened on one box, it moves to
// another when that one is raised.
class PageFindsContract : public PortContract {};

TEST_P(PageFindsContract, TheFindBarFindsInTheBoxRaisedAndANewBoxHasNothingToFind) {
  subject->WithMainWindow([&] {
    const ComponentRef box = Main(mw::超文本浏览框1);
    const ComponentRef copy = P().boxes.CloneBrowseBox(box);
    EXPECT_FALSE(P().finds.FindBarShown(box));
    EXPECT_EQ(P().finds.FindText(box), "");
    EXPECT_EQ(P().finds.FindText(copy), "");
    P().finds.OpenFindBar(box);
    subject->Pump();
    EXPECT_TRUE(P().finds.FindBarShown(box));
    EXPECT_FALSE(P().finds.FindBarShown(copy));
    // Raising alone must move the bar; no second OpenFindBar is made for the copy, and its search
    // text must still be empty.
    P().windows.Raise(copy);
    subject->Pump();
    EXPECT_TRUE(P().finds.FindBarShown(copy)) << "it follows the page in front";
    EXPECT_FALSE(P().finds.FindBarShown(box));
    EXPECT_EQ(P().finds.FindText(copy), "");
  });
}

INSTANTIATE_TEST_SUITE_P(Both, PageFindsContract, BothSubjects(), SubjectName);

}  // namespace
}  // namespace kivo::test
