// The sessions port on both subjects: a box put to sleep with a kept page reads as that page,
// asleep, until woken; and the restore bar shows until withdrawn.
#include <gtest/gtest.h>

#include "tests/contract/Subject.h"

namespace kivo::test {
namespace {

class SessionsContract : public PortContract {};

TEST_P(SessionsContract, ABoxSleepsWithTheKeptPageAndWakesToIt) {
  subject->WithMainWindow([&] {
    const ComponentRef box = P().boxes.CloneBrowseBox(Main(mw::超文本浏览框1));
    EXPECT_EQ(P().sessions.TabHistory(box), "") << "a new box has no history";
    P().sessions.SleepWith(box, "http://127.0.0.1:9/kept", "Kept page", "");
    EXPECT_TRUE(P().sleep.Asleep(box));
    EXPECT_EQ(P().boxes.Address(box), "http://127.0.0.1:9/kept");
    EXPECT_EQ(P().boxes.Title(box), "Kept page");
    EXPECT_EQ(P().sessions.TabHistory(box), "");
    P().sleep.Wake(box);
    EXPECT_FALSE(P().sleep.Asleep(box));
    EXPECT_EQ(P().boxes.Address(box), "http://127.0.0.1:9/kept") << "it loads that page";
  });
}

TEST_P(SessionsContract, TheRestoreBarShowsUntilWithdrawn) {
  subject->WithMainWindow([&] {
    const ComponentRef window = Main("");
    EXPECT_FALSE(P().sessions.OfferShown(window));
    P().sessions.OfferRestore(window, "two tabs", [](bool) {});
    subject->Pump();
    EXPECT_TRUE(P().sessions.OfferShown(window));
    P().sessions.OfferRestore(window, "three tabs", [](bool) {});
    EXPECT_TRUE(P().sessions.OfferShown(window));
    P().sessions.WithdrawOffer(window);
    subject->Pump();
    EXPECT_FALSE(P().sessions.OfferShown(window));
  });
}

INSTANTIATE_TEST_SUITE_P(Both, SessionsContract, BothSubjects(), SubjectName);

}  // namespace
}  // namespace kivo::test
