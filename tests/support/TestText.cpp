// One converter for every test that spells program texts in UTF-8.
#include "tests/support/TestText.h"

#include <iconv.h>

namespace kivo::test {
namespace {

// Every GB18030 character takes at most four bytes, and so does every UTF-8 one.
std::string Convert(const std::string& in, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return in;
  std::string out(in.size() * 4 + 4, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  out.resize(out.size() - dstLeft);
  return out;
}

}  // namespace

std::string Gb(const std::string& utf8) {
  return Convert(utf8, "GB18030", "UTF-8");
}
std::string U8(const std::string& gb) {
  return Convert(gb, "UTF-8", "GB18030");
}

}  // namespace kivo::test
