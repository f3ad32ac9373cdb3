// Byte-based text routines that keep GB18030 characters whole.
#include "platform/Text.h"

#include <algorithm>

namespace kivo::text {

namespace {

bool IsDigit(unsigned char c) {
  return c >= 0x30 && c <= 0x39;
}

// Byte offset of the last character boundary at or before n.
size_t BoundaryAtOrBefore(const std::string& s, size_t n) {
  // Boundaries are found by walking from the start: the second byte of a character can have the
  // value of an ASCII letter or of a lead byte, so a byte seen alone does not tell where its
  // character begins.
  size_t i = 0;
  while (i < s.size()) {
    size_t next = i + static_cast<size_t>(CharLenAt(s, i));
    if (next > n) break;
    i = next;
  }
  return i;
}

// Byte offset of the first character boundary at or after n.
size_t BoundaryAtOrAfter(const std::string& s, size_t n) {
  size_t i = 0;
  while (i < n && i < s.size()) i += static_cast<size_t>(CharLenAt(s, i));
  return std::min(i, s.size());
}

}  // namespace

// Needs i below s.size(). Bytes that form no whole character count as 1, so a loop stepping by the
// result always advances and never passes the end.
int CharLenAt(const std::string& s, size_t i) {
  const size_t left = s.size() - i;
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x81 || c == 0xFF || left < 2) return 1;
  const auto c2 = static_cast<unsigned char>(s[i + 1]);
  if (IsDigit(c2)) {
    // The four-byte form alternates high byte and digit: 81 30 81 30 gives 4. With 81 30 41 the
    // answer is 1, and the digit is then read as a character of its own.
    if (left >= 4 && static_cast<unsigned char>(s[i + 2]) >= 0x81 &&
        IsDigit(static_cast<unsigned char>(s[i + 3])))
      return 4;
    return 1;
  }
  if (c2 >= 0x40 && c2 != 0x7F && c2 != 0xFF) return 2;
  return 1;
}

int Len(const std::string& s) {
  return static_cast<int>(s.size());
}

std::string Left(const std::string& s, int n) {
  if (n <= 0) return {};
  if (static_cast<size_t>(n) >= s.size()) return s;
  return s.substr(0, BoundaryAtOrBefore(s, static_cast<size_t>(n)));
}

std::string Right(const std::string& s, int n) {
  if (n <= 0) return {};
  if (static_cast<size_t>(n) >= s.size()) return s;
  return s.substr(BoundaryAtOrAfter(s, s.size() - static_cast<size_t>(n)));
}

// The end is counted from the start asked for, not from the one moved to a boundary. For the bytes
// D6 D0 41 42, start 2 and count 2 span offsets 1 to 3; begin moves to 2, so only 41 comes back.
std::string Mid(const std::string& s, int start, int count) {
  if (count <= 0) return {};
  const size_t from = static_cast<size_t>(std::max(start, 1) - 1);
  if (from >= s.size()) return {};
  const size_t begin = BoundaryAtOrAfter(s, from);
  const size_t want = std::min(s.size(), from + static_cast<size_t>(count));
  const size_t end = BoundaryAtOrBefore(s, want);
  // Inside one four-byte character begin can lie after end (start 2, count 1 gives 4 and 0), where
  // the unsigned subtraction would wrap.
  return end > begin ? s.substr(begin, end - begin) : std::string();
}

int Find(const std::string& s, const std::string& part, int start) {
  if (part.empty()) return -1;
  const size_t from = static_cast<size_t>(std::max(start, 1) - 1);
  if (from >= s.size()) return -1;
  const size_t at = s.find(part, from);
  return at == std::string::npos ? -1 : static_cast<int>(at) + 1;
}

int FindLast(const std::string& s, const std::string& part) {
  if (part.empty()) return -1;
  const size_t at = s.rfind(part);
  return at == std::string::npos ? -1 : static_cast<int>(at) + 1;
}

std::vector<std::string> Split(const std::string& s, const std::string& separator) {
  std::vector<std::string> pieces;
  if (s.empty()) return pieces;
  // An empty separator would match at from without moving it, and the loop would never end.
  if (separator.empty()) return {s};
  size_t from = 0;
  for (;;) {
    const size_t at = s.find(separator, from);
    if (at == std::string::npos) {
      // The rest is added even when empty, so "a," split at "," gives "a" and "".
      pieces.push_back(s.substr(from));
      return pieces;
    }
    pieces.push_back(s.substr(from, at - from));
    from = at + separator.size();
  }
}

}  // namespace kivo::text
