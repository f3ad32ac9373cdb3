// GB18030 <-> UTF-8 where program texts meet GTK and WebKit.
#include <gtest/gtest.h>

#include "platform/gtk/Convert.h"

namespace kivo::gtk {
namespace {

const std::string kNewTabUtf8 = "新建选项卡";
// Five characters of two bytes each. In UTF-8 they take 15 bytes, so neither direction passes by
// handing its input back.
const std::string kNewTabGb = "\xd0\xc2\xbd\xa8\xd1\xa1\xcf\xee\xbf\xa8";
const std::string kReplacement = "\xEF\xBF\xBD";

TEST(Convert, ChineseIsTenGbBytesBothWays) {
  EXPECT_EQ(FromUtf8(kNewTabUtf8), kNewTabGb);
  EXPECT_EQ(ToUtf8(kNewTabGb), kNewTabUtf8);
}

TEST(Convert, CharactersOutsideGbkRoundTrip) {
  // GBK has no emoji or rare CJK; GB18030 has four-byte codes for all of them.
  for (std::string utf8 : {"A😀B", "𠀀", "€ ü ñ", "mixed 中文 and ASCII 😀"}) {
    std::string gb = FromUtf8(utf8);
    // FromUtf8 writes '?' for what it cannot convert, and no input here contains one. The byte
    // search cannot hit the inside of a character: after the lead byte GB18030 uses 0x30 to 0x39
    // or values from 0x40 up, never 0x3F.
    EXPECT_EQ(gb.find('?'), std::string::npos) << utf8;
    EXPECT_EQ(ToUtf8(gb), utf8);
  }
  // The B is written as \x42 because a hex escape takes in every hex digit that follows it.
  EXPECT_EQ(FromUtf8("A😀B"), "\x41\x94\x39\xfc\x36\x42");
}

TEST(Convert, EmptyAndEmbeddedNul) {
  EXPECT_EQ(ToUtf8(""), "");
  EXPECT_EQ(FromUtf8(""), "");
  // The length is given because a plain literal would end at the NUL and leave just "a".
  std::string withNul("a\0b", 3);
  EXPECT_EQ(ToUtf8(withNul), withNul);
  EXPECT_EQ(FromUtf8(withNul), withNul);
}

struct BadCase {
  const char* name;
  std::string in;
  std::string out;
};

class BadGbTest : public testing::TestWithParam<BadCase> {};

TEST_P(BadGbTest, BadBytesBecomeReplacementCharacters) {
  EXPECT_NO_THROW(EXPECT_EQ(ToUtf8(GetParam().in), GetParam().out));
}

// 0x20 cannot follow the lead byte 0x81, so 0x81 alone is replaced and the space stays. The
// literal is split because c and d would otherwise extend the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadGbTest,
    testing::Values(BadCase{"BadTrailByteKeepsFollowingAscii",
                            "ab\x81\x20"
                            "cd",
                            "ab" + kReplacement + " cd"},
                    BadCase{"CutInsideCharacter", "ab\xd0", "ab" + kReplacement},
                    BadCase{"LoneFF", "\xff", kReplacement},
                    BadCase{"GoodTextAroundBadByte", kNewTabGb + "\xff" + kNewTabGb,
                            kNewTabUtf8 + kReplacement + kNewTabUtf8}),
    [](const testing::TestParamInfo<BadCase>& p) { return std::string(p.param.name); });

class BadUtf8Test : public testing::TestWithParam<BadCase> {};

TEST_P(BadUtf8Test, BadBytesBecomeQuestionMarks) {
  EXPECT_NO_THROW(EXPECT_EQ(FromUtf8(GetParam().in), GetParam().out));
}

// A character cut off at the end gives one '?' for its two bytes, while a surrogate gives one for
// each of its three.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadUtf8Test,
    testing::Values(BadCase{"InvalidByte",
                            "ab\xff"
                            "cd",
                            "ab?cd"},
                    BadCase{"CutInsideCharacter", "ab\xe6\x96", "ab?"},
                    BadCase{"Surrogate", "a\xed\xa0\x80z", "a???z"},
                    BadCase{"GoodTextAroundBadByte", kNewTabUtf8 + "\xc0" + kNewTabUtf8,
                            kNewTabGb + "?" + kNewTabGb}),
    [](const testing::TestParamInfo<BadCase>& p) { return std::string(p.param.name); });

TEST(Convert, LongTextConvertsWhole) {
  std::string utf8;
  for (int i = 0; i < 20000; ++i) utf8 += kNewTabUtf8;
  std::string gb = FromUtf8(utf8);
  // 300,000 bytes go in and 200,000 must come out; the size shows a cut, the way back shows wrong
  // content.
  EXPECT_EQ(gb.size(), 20000 * kNewTabGb.size());
  EXPECT_EQ(ToUtf8(gb), utf8);
}

}  // namespace
}  // namespace kivo::gtk
