// Finding in the page in front: Ctrl+F, F3 and Shift+F3 speak to the find bar of the current
// tab's browse box, whichever tab that is.
#include "pagetools/Find.h"
#include "tabs/TabSet.h"
#include "tests/support/ProgramFixture.h"

namespace kivo::test {
namespace {

constexpr int kCtrl = 1, kShift = 2, kF3 = 0x72;

class FindTest : public ProgramTest {
 protected:
  void SetUp() override { Start(); }
  ComponentRef Box(int k) { return program.globals.BrowserList.Element(k); }
  // The keys as the window sees them, wherever the focus is; what the find bar was asked.
  std::vector<std::string> Press(int key, int modifiers) {
    fake.log.clear();
    EventArgs e;
    e.keyCode = key;
    e.modifiers = modifiers;
    fake.Fire(Ref(""), Event::KeyPressed, e);
    std::vector<std::string> asked;
    for (const std::string& line : fake.log)
      if (line.rfind("Find", 0) == 0 || line.rfind("OpenFind", 0) == 0) asked.push_back(line);
    return asked;
  }
  using Lines = std::vector<std::string>;
};

TEST_F(FindTest, KeysOpenTheBarAndStepThroughTheMatches) {
  fake.ChooseTab(1);  // a second page tab, in front
  const std::string box = fake.NameOf(Box(2));
  struct Case {
    int key, modifiers;
    const char* text;  // the find text typed before the key; nullptr: the bar hidden first
    Lines asked;
  } cases[] = {
      {'F', kCtrl, "", {"OpenFindBar " + box}},
      {'F', 0, "", {}},
      {'F', kCtrl | kShift, "", {}},
      {'F', kCtrl | 4, "", {}},
      {kF3, 0, "", {"OpenFindBar " + box}},  // nothing to find yet: the bar waits for it
      {kF3, kShift, "", {"OpenFindBar " + box}},
      {kF3, 0, "苹果", {"FindNext " + box}},
      {kF3, kShift, "苹果", {"FindPrevious " + box}},
      {kF3, kCtrl, "苹果", {}},
      {0x71, 0, "苹果", {}},  // F2
      {'F', kCtrl, "苹果", {"OpenFindBar " + box}},
      {kF3, 0, nullptr, {"OpenFindBar " + box}},  // hidden: shown again, with its match
      {kF3, kShift, nullptr, {"OpenFindBar " + box}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + " " + std::to_string(c.modifiers));
    fake.finds.OpenFindBar(Box(2));
    if (c.text)
      fake.TypeFindText(c.text);
    else
      fake.CloseFindBar();
    EXPECT_EQ(Press(c.key, c.modifiers), c.asked);
  }
}

TEST_F(FindTest, EachTabFindsItsOwnText) {
  fake.PageLoaded(Box(1), "http://a.example/", "甲");
  Press('F', kCtrl);
  fake.TypeFindText("甲文");
  fake.ChooseTab(1);  // the bar follows the page raised
  EXPECT_TRUE(fake.finds.FindBarShown(Box(2)));
  EXPECT_EQ(Press(kF3, 0), Lines{"OpenFindBar " + fake.NameOf(Box(2))});
  fake.TypeFindText("乙文");
  fake.ChooseTab(0);
  EXPECT_EQ(fake.finds.FindText(Box(1)), "甲文");
  EXPECT_EQ(Press(kF3, 0), Lines{"FindNext 超文本浏览框1"});
  fake.ChooseTab(1);
  EXPECT_EQ(fake.finds.FindText(Box(2)), "乙文");
  EXPECT_EQ(Press(kF3, kShift), Lines{"FindPrevious " + fake.NameOf(Box(2))});
  // Closing a tab leaves the other's text and bar as they were.
  CloseCurrentTab(program);
  EXPECT_TRUE(fake.finds.FindBarShown(Box(1)));
  EXPECT_EQ(Press(kF3, 0), Lines{"FindNext 超文本浏览框1"});
}

}  // namespace
}  // namespace kivo::test
