// An address's name: its last path segment, else its host.
#include "platform/AddressName.h"

#include <string_view>

namespace kivo {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7f;
}

// %XX as its byte; a control character, decoded or not, never reaches a caption.
std::string PercentDecoded(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    int hi = 0, lo = 0;
    char c = s[i];
    if (c == '%' && i + 2 < s.size() && (hi = HexDigit(s[i + 1])) >= 0 &&
        (lo = HexDigit(s[i + 2])) >= 0) {
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    if (!IsControl(static_cast<unsigned char>(c))) out += c;
  }
  return out;
}

// Where "//host" starts after "scheme:"; npos when the address has no scheme followed by it.
size_t AuthorityStart(std::string_view a) {
  size_t i = 0;
  auto schemeChar = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
  };
  while (i < a.size() && schemeChar(a[i])) ++i;
  if (i == 0 || a.substr(i, 3) != "://") return std::string_view::npos;
  return i + 3;
}

// "user@host:port" without its user and port; "[::1]:8080" keeps its brackets.
std::string_view HostOf(std::string_view authority) {
  const size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    return close == std::string_view::npos ? authority : authority.substr(0, close + 1);
  }
  return authority.substr(0, authority.find(':'));
}

}  // namespace

std::string AddressNameBytes(const std::string& address) {
  std::string_view a = address;
  if (a.substr(0, 5) == "blob:") a.remove_prefix(5);
  const size_t authority = AuthorityStart(a);
  if (authority == std::string_view::npos) return PercentDecoded(a.substr(0, a.find(',')));
  std::string_view rest = a.substr(authority);
  rest = rest.substr(0, rest.find_first_of("?#"));
  const size_t slash = rest.find('/');
  const std::string_view host = HostOf(rest.substr(0, slash));
  std::string_view path = slash == std::string_view::npos ? "" : rest.substr(slash);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  const std::string segment = PercentDecoded(path.substr(path.rfind('/') + 1));
  return segment.empty() ? PercentDecoded(host) : segment;
}

}  // namespace kivo
