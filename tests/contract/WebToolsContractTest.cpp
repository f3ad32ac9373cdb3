// The web tools port on both subjects: the inspector follows its box alone, a source is kept
// only of a page of the web, and a box without a page saves nothing and asks nothing.
#include <gtest/gtest.h>

#include <vector>

#include "tests/contract/Subject.h"

namespace kivo::test {
namespace {

class WebToolsContract : public PortContract {};

TEST_P(WebToolsContract, TheInspectorShowsForItsOwnBoxOnly) {
  subject->WithMainWindow([&] {
    const ComponentRef box = Main(mw::超文本浏览框1);
    const ComponentRef other = P().boxes.CloneBrowseBox(box);
    EXPECT_FALSE(P().webTools.InspectorShown(box));
    P().webTools.ShowInspector(box);
    EXPECT_TRUE(subject->PassTime(15000, [&] { return P().webTools.InspectorShown(box); }));
    EXPECT_FALSE(P().webTools.InspectorShown(other));
  });
}

TEST_P(WebToolsContract, ASourceIsKeptOnlyOfAPageOfTheWeb) {
  subject->WithMainWindow([&] {
    const ComponentRef box = Main(mw::超文本浏览框1);
    EXPECT_EQ(P().webTools.KeepSource(box, "源代码：甲"), "") << "a box that never loaded";
    P().boxes.SetAddress(box, "about:Tabs");
    subject->PassTime(3000, [&] { return P().boxes.Loading(box).phase == LoadPhase::Loaded; });
    EXPECT_EQ(P().webTools.KeepSource(box, "源代码：甲"), "") << "an empty tab";
    subject->MakeLocalFile("page.html");
    const std::string address = "file://" + subject->WorkingFolder() + "/page.html";
    P().boxes.SetAddress(box, address);
    subject->PassTime(10000, [&] {
      return P().boxes.Address(box) == address && P().boxes.Loading(box).phase == LoadPhase::Loaded;
    });
    EXPECT_EQ(P().webTools.KeepSource(box, "源代码：甲"), "view-source:" + address);
  });
}

TEST_P(WebToolsContract, ABoxWithoutAPageSavesNothingAndSaysSoAtOnce) {
  subject->WithMainWindow([&] {
    std::vector<SaveOutcome> outcomes;
    P().webTools.SavePage(Main(mw::超文本浏览框1),
                          [&](const SaveOutcome& o) { outcomes.push_back(o); });
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes[0].saved);
    EXPECT_EQ(outcomes[0].failure, "");
  });
}

INSTANTIATE_TEST_SUITE_P(Both, WebToolsContract, BothSubjects(), SubjectName);

}  // namespace
}  // namespace kivo::test
