// What a searched text must have become, checked without the program's own encoder: the
// search address's fixed start, then the text with every byte outside ASCII's letters, digits
// and "-._~" (and outside the characters beyond ASCII) as a %XX escape, which decodes back to
// the very text typed.
#pragma once

#include <string>

namespace kivo::fuzz {

inline constexpr const char* kDefaultSearchStart = "https://www.baidu.com/s?wd=";

// The typed text holds no ':' and a space (or the GB18030 full-width space A1 A1 as a whole
// character): it is searched.
inline bool Searched(const std::string& typed) {
  if (typed.find(':') != std::string::npos) return false;
  if (typed.find(' ') != std::string::npos) return true;
  auto byte = [&](size_t i) { return static_cast<unsigned char>(typed[i]); };
  auto digit = [](unsigned char c) { return c >= 0x30 && c <= 0x39; };
  for (size_t i = 0; i < typed.size();) {
    const size_t left = typed.size() - i;
    size_t n = 1;  // a byte that starts no character of GB18030 stands alone
    if (byte(i) >= 0x81 && byte(i) != 0xFF && left >= 2) {
      if (digit(byte(i + 1)))
        n = left >= 4 && byte(i + 2) >= 0x81 && digit(byte(i + 3)) ? 4 : 1;
      else if (byte(i + 1) >= 0x40 && byte(i + 1) != 0x7F && byte(i + 1) != 0xFF)
        n = 2;
    }
    if (n == 2 && byte(i) == 0xA1 && byte(i + 1) == 0xA1) return true;
    i += n;
  }
  return false;
}

inline int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // the encoder writes capitals only
}

inline bool IsSearchFor(const std::string& loaded, const std::string& typed,
                        const std::string& start = kDefaultSearchStart) {
  if (loaded.compare(0, start.size(), start) != 0) return false;
  std::string decoded;
  for (size_t i = start.size(); i < loaded.size(); ++i) {
    const auto c = static_cast<unsigned char>(loaded[i]);
    if (c == '%') {
      if (i + 2 >= loaded.size()) return false;
      const int hi = HexValue(loaded[i + 1]), lo = HexValue(loaded[i + 2]);
      if (hi < 0 || lo < 0) return false;
      const auto byte = static_cast<unsigned char>(hi * 16 + lo);
      const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                              (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                              byte == '_' || byte == '~';
      if (byte >= 0x80 || unreserved) return false;  // escaped what needs none
      decoded += static_cast<char>(byte);
      i += 2;
    } else if (c < 0x80) {
      const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                              (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                              c == '~';
      if (!unreserved) return false;
      decoded += static_cast<char>(c);
    } else {
      decoded += static_cast<char>(c);
    }
  }
  return decoded == typed;
}

}  // namespace kivo::fuzz
