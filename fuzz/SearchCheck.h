// What a searched text must have become, checked without the program's own encoder: the
// search address's fixed start, then the text with every ASCII byte outside the letters,
// digits and "-._~" as a %XX escape and the characters beyond ASCII whole, which decodes back
// to the very text typed.
#pragma once

#include <string>

namespace kivo::fuzz {

inline constexpr const char* kDefaultSearchStart = "https://www.baidu.com/s?wd=";

// Bytes of the GB18030 character at s[i] by its structure: a lead byte 0x81-0xFE, then a
// digit, a lead byte and a digit (four bytes) or a byte 0x40-0xFE but 0x7F (two); any other
// byte stands alone.
inline size_t GbCharLen(const std::string& s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  auto digit = [](unsigned char c) { return c >= 0x30 && c <= 0x39; };
  const size_t left = s.size() - i;
  if (byte(i) < 0x81 || byte(i) == 0xFF || left < 2) return 1;
  if (digit(byte(i + 1))) return left >= 4 && byte(i + 2) >= 0x81 && digit(byte(i + 3)) ? 4 : 1;
  return byte(i + 1) >= 0x40 && byte(i + 1) != 0x7F && byte(i + 1) != 0xFF ? 2 : 1;
}

// The typed text holds no ':' and a space (or the full-width space A1 A1 as a whole
// character): it is searched.
inline bool Searched(const std::string& typed) {
  if (typed.find(':') != std::string::npos) return false;
  if (typed.find(' ') != std::string::npos) return true;
  for (size_t i = 0; i < typed.size(); i += GbCharLen(typed, i))
    if (GbCharLen(typed, i) == 2 && typed.compare(i, 2, "\xA1\xA1") == 0) return true;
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
      // A character beyond ASCII stays whole, its second byte may read as ASCII.
      const size_t n = GbCharLen(loaded, i);
      decoded.append(loaded, i, n);
      i += n - 1;
    }
  }
  return decoded == typed;
}

}  // namespace kivo::fuzz
