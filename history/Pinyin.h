// Chinese titles found by typed pinyin: the Mandarin readings of a title, from the Unihan table
// made at build time (cmake/pinyin_table.py), each character by its first reading without tones
// ("绿" is "lv").
#pragma once

#include <string>
#include <string_view>

namespace kivo {

// The readings of a title (GB18030): each run of Chinese characters spelt whole, then each run
// of two or more by its initials, separated by spaces: "百度一下，你就知道" gives
// "baiduyixia nijiuzhidao bdyx njzd". Only letters a-z and single spaces; empty when the title
// has no Chinese character. A long title gives the readings of its first kReadingsOf characters.
std::string ReadingsOf(const std::string& title);
inline constexpr int kReadingsOf = 128;

// The toneless reading of the character at the start of text, "" when it is none of those the
// table knows (or not a whole character).
std::string_view ReadingOf(std::string_view text);

}  // namespace kivo
