// What the ini writer writes, shared by the writer and the test that kills it: the program's
// own files, sections and keys (GB18030 bytes, spelt out so that any charset flag reads them
// alike), and one value per number whose size varies, so that a cut file cannot pass for a
// whole one.
#pragma once

#include <string>

namespace kivo::test {

inline const char* const kSetSaveFile = "Set save.ini";
inline const char* const kCollectionFile = "Collection.ini";
inline const char* const kHomeSection = "\xcd\xf8\xd6\xb7\xc5\xe4\xd6\xc3";  // 网址配置
inline const char* const kHomeKey = "\xd6\xf7\xd2\xb3";                      // 主页
inline const char* const kBookmarkSection =
    "\xca\xd5\xb2\xd8\xbc\xd0\xc5\xe4\xd6\xc3";                              // 收藏夹配置
inline const char* const kBookmarkKey = "\xca\xd5\xb2\xd8\xcd\xf8\xd6\xb7";  // 收藏网址

// "http://127.0.0.1/第n页/" and a filler of 0 to 60000 bytes that depends on n.
inline std::string ValueFor(long n) {
  std::string value = "http://127.0.0.1/\xb5\xda" + std::to_string(n) + "\xd2\xb3/";
  const size_t filler = n < 0 ? 0 : static_cast<size_t>((n * 7919) % 60001);
  for (size_t i = 0; i < filler; ++i)
    value += static_cast<char>('a' + (static_cast<size_t>(n) + i) % 26);
  return value;
}

}  // namespace kivo::test
