// The process proxy as a list text "ftp= h:p;http= h:p;https= h:p;socks= h:p" (UTF-8, as the
// adapter has it), parsed once and asked per request which proxy a scheme goes through.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace kivo {

struct ProxyList {
  std::map<std::string, std::string> byScheme;  // "ftp", "http", "https", "socks" -> "h:p"

  // Entries are separated by ';', each "scheme=value" with spaces around the value trimmed;
  // a bare "h:p" entry stands for http, https and ftp. Unknown or empty entries are skipped.
  static ProxyList Parse(const std::string& listText);

  bool Empty() const { return byScheme.empty(); }

  // The proxy URI for a request of this scheme (lower case): "http://h:p" for a scheme with
  // its own entry, "socks5h://h:p" through the socks entry otherwise, "" for a direct request.
  std::string UriFor(const std::string& scheme) const;
};

// ASCII letters in lower case, every other byte as it is: schemes and host names.
std::string AsciiLower(std::string_view s);

}  // namespace kivo
