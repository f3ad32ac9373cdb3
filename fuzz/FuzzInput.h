// One fuzz input cut into fields, and the check that ends a run on a broken invariant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace kivo::fuzz {

// The first count fields end at a NUL byte each; the last field is the rest, NULs and all,
// so that the seeds stay readable and the bulk of an input can hold any byte.
inline std::vector<std::string> Fields(const uint8_t* data, size_t size, size_t count) {
  std::vector<std::string> fields;
  const char* p = reinterpret_cast<const char*>(data);
  const char* end = p + size;
  while (fields.size() < count) {
    const char* nul = p;
    while (nul < end && *nul != '\0') ++nul;
    fields.emplace_back(p, nul);
    p = nul < end ? nul + 1 : end;
  }
  fields.emplace_back(p, end);
  return fields;
}

// A count written as decimal text ("12", "-3", "-2147483648"); anything after the digits is
// ignored, no digits read as 0, and values beyond int stop at its ends.
inline int Count(const std::string& field) {
  size_t i = 0;
  const bool negative = !field.empty() && field[0] == '-';
  if (negative) i = 1;
  long long n = 0;
  for (; i < field.size() && i < 12 && field[i] >= '0' && field[i] <= '9'; ++i)
    n = n * 10 + (field[i] - '0');
  if (negative) n = -n;
  if (n > INT32_MAX) return INT32_MAX;
  if (n < INT32_MIN) return INT32_MIN;
  return static_cast<int>(n);
}

[[noreturn]] inline void Broken(const char* file, int line, const char* what) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
  std::abort();
}

}  // namespace kivo::fuzz

// Unlike assert, holds in release builds too: the invariants are what the fuzzer looks for.
#define FUZZ_CHECK(cond)                                          \
  do {                                                            \
    if (!(cond)) ::kivo::fuzz::Broken(__FILE__, __LINE__, #cond); \
  } while (0)
