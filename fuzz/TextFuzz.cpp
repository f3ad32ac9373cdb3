// The byte-based text routines and TextBetween on any bytes and any counts: nothing reads
// outside the string (the sanitizer sees to that), every result is a piece of the input that
// starts and ends on a character boundary, and each routine does what its header says.
// Input: part NUL n NUL start NUL closing NUL s.
#include <algorithm>

#include "fuzz/FuzzInput.h"
#include "info/TextBetween.h"
#include "platform/Text.h"

namespace {

using namespace kivo;

// Offsets where a character starts, walking from the beginning as every routine does.
std::vector<bool> Boundaries(const std::string& s) {
  std::vector<bool> at(s.size() + 1, false);
  size_t i = 0;
  while (i < s.size()) {
    at[i] = true;
    const int len = text::CharLenAt(s, i);
    FUZZ_CHECK(len == 1 || len == 2 || len == 4);
    FUZZ_CHECK(i + static_cast<size_t>(len) <= s.size());
    i += static_cast<size_t>(len);
  }
  at[s.size()] = true;
  return at;
}

// piece is s[from, from + piece.size()) and both ends are character boundaries.
bool WholePieceAt(const std::string& s, const std::vector<bool>& bounds, size_t from,
                  const std::string& piece) {
  return from + piece.size() <= s.size() && s.compare(from, piece.size(), piece) == 0 &&
         bounds[from] && bounds[from + piece.size()];
}

void CheckCuts(const std::string& s, const std::vector<bool>& bounds, int n, int start) {
  const size_t size = s.size();
  FUZZ_CHECK(text::Len(s) == static_cast<int>(size));

  const std::string left = text::Left(s, n);
  FUZZ_CHECK(WholePieceAt(s, bounds, 0, left));
  FUZZ_CHECK(n > 0 || left.empty());
  FUZZ_CHECK(n <= 0 || left.size() <= static_cast<size_t>(n));
  if (n > 0 && static_cast<size_t>(n) >= size) FUZZ_CHECK(left == s);
  // Only a character that straddles the cut is dropped: the next boundary is past n.
  if (n > 0 && left.size() < size) {
    size_t next = left.size() + 1;
    while (!bounds[next]) ++next;
    FUZZ_CHECK(next > static_cast<size_t>(n));
  }

  const std::string right = text::Right(s, n);
  FUZZ_CHECK(WholePieceAt(s, bounds, size - right.size(), right));
  FUZZ_CHECK(n > 0 || right.empty());
  FUZZ_CHECK(n <= 0 || right.size() <= static_cast<size_t>(n));
  if (n > 0 && static_cast<size_t>(n) >= size) FUZZ_CHECK(right == s);

  const std::string mid = text::Mid(s, start, n);
  FUZZ_CHECK(n > 0 || mid.empty());
  if (!mid.empty()) {
    const size_t from = static_cast<size_t>(std::max(start, 1) - 1);
    const size_t at = s.find(mid, from);
    FUZZ_CHECK(at != std::string::npos);
    // The piece begins at the first boundary at or after start and ends by start + n.
    size_t first = from;
    while (!bounds[first]) ++first;
    FUZZ_CHECK(WholePieceAt(s, bounds, first, mid));
    FUZZ_CHECK(first + mid.size() <= from + static_cast<size_t>(n));
  }
}

void CheckSearches(const std::string& s, const std::string& part, int start) {
  const int found = text::Find(s, part, start);
  if (part.empty()) FUZZ_CHECK(found == -1);
  if (found != -1) {
    FUZZ_CHECK(found >= 1 && found >= start);
    FUZZ_CHECK(s.compare(static_cast<size_t>(found - 1), part.size(), part) == 0);
  }
  const size_t from = static_cast<size_t>(std::max(start, 1) - 1);
  const size_t expected = part.empty() || from >= s.size() ? std::string::npos : s.find(part, from);
  FUZZ_CHECK(found == (expected == std::string::npos ? -1 : static_cast<int>(expected) + 1));

  const int last = text::FindLast(s, part);
  const size_t lastExpected = part.empty() ? std::string::npos : s.rfind(part);
  FUZZ_CHECK(last == (lastExpected == std::string::npos ? -1 : static_cast<int>(lastExpected) + 1));

  const std::vector<std::string> pieces = text::Split(s, part);
  if (s.empty()) {
    FUZZ_CHECK(pieces.empty());
  } else if (part.empty()) {
    FUZZ_CHECK(pieces.size() == 1 && pieces[0] == s);
  } else {
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
      FUZZ_CHECK(pieces[i].find(part) == std::string::npos);
      joined += (i ? part : "") + pieces[i];
    }
    FUZZ_CHECK(joined == s);
  }
}

void CheckTextBetween(const std::string& s, const std::string& opening, const std::string& closing,
                      int skip) {
  const std::string between = kivo::TextBetween(s, opening, closing, skip);
  FUZZ_CHECK(between.size() <= s.size());
  FUZZ_CHECK(between.empty() || s.find(between) != std::string::npos);
  if (!opening.empty() && s.find(opening) == std::string::npos) FUZZ_CHECK(between.empty());
  if (!closing.empty() && s.find(closing) == std::string::npos) FUZZ_CHECK(between.empty());
  // Between two markers: the closing text cannot be inside what was cut out.
  if (!opening.empty() && !closing.empty()) FUZZ_CHECK(between.find(closing) == std::string::npos);
  if (skip > 0 && static_cast<size_t>(skip) >= s.size()) FUZZ_CHECK(between.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> f = kivo::fuzz::Fields(data, size, 4);
  const std::string& part = f[0];
  const int n = kivo::fuzz::Count(f[1]);
  const int start = kivo::fuzz::Count(f[2]);
  const std::string& closing = f[3];
  const std::string& s = f[4];

  const std::vector<bool> bounds = Boundaries(s);
  CheckCuts(s, bounds, n, start);
  CheckSearches(s, part, start);
  CheckTextBetween(s, part, closing, n);
  CheckTextBetween(s, part, "", start);
  CheckTextBetween(s, "", closing, 0);
  return 0;
}
