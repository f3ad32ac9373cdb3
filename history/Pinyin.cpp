// The readings of a title, looked up by the GB18030 bytes of each character: two-byte codes in a
// dense table, four-byte ones by binary search.
#include "history/Pinyin.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/Text.h"

namespace kivo {

namespace {

#include "PinyinTable.inc"

// Number 0 means no reading. The others index offsets into one block of NUL-terminated syllables,
// so the views returned point into static data and stay valid.
std::string_view Syllable(std::uint16_t number) {
  if (number == 0 || number > kSyllableCount) return {};
  return std::string_view(kSyllables + kSyllableAt[number]);
}

std::uint16_t NumberOf(std::string_view text) {
  if (text.size() < 2) return 0;
  const auto b1 = static_cast<unsigned char>(text[0]), b2 = static_cast<unsigned char>(text[1]);
  if (b1 < 0x81 || b1 > 0xFE) return 0;
  // Each lead byte has a row of 191 slots for second bytes 0x40 to 0xFE, the slot of 0x7F included
  // though it is never looked up. B0 A1 lands at 47 * 191 + 97 = 9074.
  if (b2 >= 0x40 && b2 <= 0xFE && b2 != 0x7F) return kTwoByte[(b1 - 0x81) * 191 + (b2 - 0x40)];
  if (text.size() < 4 || b2 < 0x30 || b2 > 0x39) return 0;
  const auto b3 = static_cast<unsigned char>(text[2]), b4 = static_cast<unsigned char>(text[3]);
  if (b3 < 0x81 || b3 > 0xFE || b4 < 0x30 || b4 > 0x39) return 0;
  // Four-byte codes are numbered in sequence, the last byte fastest: 81 30 81 30 is 0, 81 30 82 31
  // is 11.
  const std::uint32_t index =
      ((static_cast<std::uint32_t>(b1 - 0x81) * 10 + (b2 - 0x30)) * 126 + (b3 - 0x81)) * 10 +
      (b4 - 0x30);
  const std::uint32_t* end = kFourByteIndex + std::size(kFourByteIndex);
  // Needs kFourByteIndex in ascending order, with kFourByteReading parallel to it.
  const std::uint32_t* at = std::lower_bound(kFourByteIndex, end, index);
  if (at == end || *at != index) return 0;
  return kFourByteReading[at - kFourByteIndex];
}

}  // namespace

std::string_view ReadingOf(std::string_view text) {
  return Syllable(NumberOf(text));
}

std::string ReadingsOf(const std::string& title) {
  std::vector<std::vector<std::string_view>> runs(1);
  int counted = 0;
  // Only characters with a reading count towards the limit.
  for (size_t i = 0; i < title.size() && counted < kReadingsOf;) {
    const auto length = static_cast<size_t>(text::CharLenAt(title, i));
    const std::string_view reading = ReadingOf(std::string_view(title).substr(i, length));
    i += length;
    if (reading.empty()) {
      // Several unread characters in a row open just one new run.
      if (!runs.back().empty()) runs.emplace_back();
      continue;
    }
    runs.back().push_back(reading);
    ++counted;
  }
  std::string whole, initials;
  for (const auto& run : runs) {
    if (run.empty()) continue;
    if (!whole.empty()) whole += ' ';
    for (std::string_view syllable : run) whole += syllable;
    // A lone character adds no initials: "绿a百度" gives "lv baidu bd".
    if (run.size() < 2) continue;
    initials += ' ';
    for (std::string_view syllable : run) initials += syllable[0];
  }
  return whole + initials;
}

}  // namespace kivo
