// The process proxy list: parsed once, then asked per request.
#include "platform/gtk/net/ProxyList.h"

#include <cctype>
#include <string_view>

#include "platform/ProxyAddress.h"

namespace kivo {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// "host:port" or "[v6]:port". The port is required: without one, readers of the list take
// different defaults (1080, 80), so one list would mean two different proxies.
bool IsHostPort(std::string_view s) {
  size_t colon = s.rfind(':');
  if (colon == std::string_view::npos || !proxy::IsPort(s.substr(colon + 1))) return false;
  std::string_view host = s.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    for (char c : host.substr(1, host.size() - 2)) {
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    }
    return true;
  }
  return proxy::IsHost(host);
}

// A value written as a URI ("http://h:p") means the same as the bare "h:p".
std::string_view StripScheme(std::string_view value) {
  size_t sep = value.find("://");
  if (sep != std::string_view::npos) value.remove_prefix(sep + 3);
  if (!value.empty() && value.back() == '/') value.remove_suffix(1);
  return value;
}

bool IsKnownScheme(const std::string& s) {
  return s == "ftp" || s == "http" || s == "https" || s == "socks";
}

}  // namespace

ProxyList ProxyList::Parse(const std::string& listText) {
  ProxyList list;
  std::string bare;  // a bare entry fills only the schemes no named entry gives
  std::string_view rest = listText;
  while (!rest.empty()) {
    size_t end = rest.find(';');
    std::string_view entry = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);

    size_t eq = entry.find('=');
    std::string_view value = Trim(eq == std::string_view::npos ? entry : entry.substr(eq + 1));
    value = StripScheme(value);
    if (!IsHostPort(value)) continue;
    if (eq == std::string_view::npos) {
      bare = std::string(value);
      continue;
    }
    std::string scheme = AsciiLower(Trim(entry.substr(0, eq)));
    if (IsKnownScheme(scheme)) list.byScheme[scheme] = std::string(value);
  }
  if (!bare.empty()) {
    for (const char* scheme : {"http", "https", "ftp"}) list.byScheme.emplace(scheme, bare);
  }
  return list;
}

std::string ProxyList::UriFor(const std::string& scheme) const {
  std::string key = AsciiLower(scheme);
  if (key != "socks") {
    auto own = byScheme.find(key);
    if (own != byScheme.end()) return "http://" + own->second;
  }
  auto socks = byScheme.find("socks");
  // socks5h: the proxy resolves the host name, as WebKit's SOCKS path does.
  if (socks != byScheme.end()) return "socks5h://" + socks->second;
  return "";
}

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace kivo
