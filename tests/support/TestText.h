// Program texts (GB18030) from the UTF-8 that test sources are written in, and back, with
// iconv: the unit tests link no GLib.
#pragma once

#include <string>

namespace kivo::test {

std::string Gb(const std::string& utf8);
std::string U8(const std::string& gb);

}  // namespace kivo::test
