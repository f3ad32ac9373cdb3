// Byte-based text routines over GB18030 strings: lengths and positions count bytes,
// positions start at 1, a failed search gives -1, and no cut leaves half a character.
#pragma once

#include <string>
#include <vector>

namespace kivo::text {

int Len(const std::string& s);

// The leftmost n bytes; a character that straddles the cut is dropped.
std::string Left(const std::string& s, int n);

// The rightmost n bytes; a character that straddles the cut is dropped.
std::string Right(const std::string& s, int n);

// count bytes from the 1-based position start; a start inside a character moves to the
// next whole one, a character that straddles the end is dropped.
std::string Mid(const std::string& s, int start, int count);

// 1-based position of the first occurrence of part at or after start; -1 when absent or
// when part is empty.
int Find(const std::string& s, const std::string& part, int start = 1);

// 1-based position of the last occurrence of part; -1 when absent or when part is empty.
int FindLast(const std::string& s, const std::string& part);

// Pieces between the separators, empty pieces kept; the empty text gives no pieces.
std::vector<std::string> Split(const std::string& s, const std::string& separator);

// Byte length of the GB18030 character that starts at s[i] (1, 2 or 4), never past the end.
int CharLenAt(const std::string& s, size_t i);

}  // namespace kivo::text
