// GB18030 program texts to and from UTF-8 where they meet GTK and WebKit.
#pragma once

#include <string>

namespace kivo::gtk {

// Invalid input never throws: undecodable bytes become U+FFFD (to UTF-8) or '?' (from UTF-8).
std::string ToUtf8(const std::string& gb18030);
std::string FromUtf8(const std::string& utf8);

}  // namespace kivo::gtk
