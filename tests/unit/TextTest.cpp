// The byte-based text routines: counts, 1-based positions, and cuts that keep characters whole.
#include <gtest/gtest.h>

#include "platform/Text.h"

namespace kivo::text {
namespace {

// "中文" is four GB18030 bytes; "\x81\x30\x81\x30" is one four-byte character.
const std::string kHan = "中文";
const std::string kFour = "\x81\x30\x81\x30";

TEST(TextTest, LengthCountsBytes) {
  EXPECT_EQ(Len(""), 0);
  EXPECT_EQ(Len("abc"), 3);
  EXPECT_EQ(Len(kHan), 4);
  EXPECT_EQ(Len("新建选项卡"), 10);
}

TEST(TextTest, LeftAndRightKeepWholeCharacters) {
  struct Case {
    std::string s;
    int n;
    std::string left, right;
  } cases[] = {
      {"abcdef", 3, "abc", "def"},
      {"abc", 0, "", ""},
      {"abc", -5, "", ""},
      {"abc", 99, "abc", "abc"},
      {"a" + kHan, 2, "a", "文"},  // the straddling half of 中 is dropped
      {"a" + kHan, 3, "a中", "文"},
      {kHan + "b", 3, "中", "文b"},
      {kHan + "b", 2, "中", "b"},  // right: the trail byte of 文 alone is dropped
      {"x" + kFour + "y", 3, "x", "y"},
      {"x" + kFour + "y", 5, "x" + kFour, kFour + "y"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Left(c.s, c.n), c.left) << c.s << " " << c.n;
    EXPECT_EQ(Right(c.s, c.n), c.right) << c.s << " " << c.n;
  }
}

TEST(TextTest, MidCountsFromOneAndStopsAtTheEnd) {
  EXPECT_EQ(Mid("abcdef", 2, 3), "bcd");
  EXPECT_EQ(Mid("abcdef", 1, 99), "abcdef");
  EXPECT_EQ(Mid("abcdef", 0, 2), "ab");
  EXPECT_EQ(Mid("abcdef", 7, 2), "");
  EXPECT_EQ(Mid("abcdef", 2, -2), "");
  EXPECT_EQ(Mid("abcdef", 2, 0), "");
  EXPECT_EQ(Mid("a" + kHan, 2, 3), "中");  // 文 straddles the end
  EXPECT_EQ(Mid("a" + kHan, 3, 3), "文");  // a start inside 中 moves to 文
}

TEST(TextTest, FindGivesOneBasedPositionsOrMinusOne) {
  EXPECT_EQ(Find("http://a", ":"), 5);
  EXPECT_EQ(Find("abc", "x"), -1);
  EXPECT_EQ(Find("abc", ""), -1);
  EXPECT_EQ(Find("", "a"), -1);
  EXPECT_EQ(Find("abab", "ab", 2), 3);
  EXPECT_EQ(Find("abab", "ab", 9), -1);
  EXPECT_EQ(FindLast("abab", "ab"), 3);
  EXPECT_EQ(FindLast("abab", "x"), -1);
}

TEST(TextTest, SplitKeepsEmptyPieces) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Split("h:p", ":"), (V{"h", "p"}));
  EXPECT_EQ(Split("h:p:x", ":"), (V{"h", "p", "x"}));
  EXPECT_EQ(Split("h:", ":"), (V{"h", ""}));
  EXPECT_EQ(Split(":", ":"), (V{"", ""}));
  EXPECT_EQ(Split("host", ":"), (V{"host"}));
  EXPECT_EQ(Split("", ":"), V{});
}

}  // namespace
}  // namespace kivo::text
