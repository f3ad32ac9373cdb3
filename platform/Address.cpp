// Completing typed or stored addresses: WebKit loads nothing without a scheme.
#include "platform/Address.h"

#include <array>
#include <cctype>
#include <string_view>

namespace kivo {
namespace {

constexpr std::array<std::string_view, 10> kKnownSchemes = {
    "http", "https", "file", "about", "data", "ftp", "javascript", "mailto", "blob", "view-source"};

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSchemeChar(char c) {
  return IsAlpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return true;
}

// The scheme by the URI grammar (a letter, then letters, digits, '+', '-', '.'), up to the
// first ':'; empty when the text has none.
std::string_view SchemeOf(std::string_view s) {
  if (s.empty() || !IsAlpha(s.front())) return {};
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] == ':') return s.substr(0, i);
    if (!IsSchemeChar(s[i])) return {};
  }
  return {};
}

}  // namespace

std::string CompleteAddress(const std::string& address) {
  std::string_view s = address;
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  if (s.empty()) return "";
  if (s.substr(0, 2) == "//") return "http:" + std::string(s);

  std::string_view scheme = SchemeOf(s);
  if (!scheme.empty()) {
    for (std::string_view known : kKnownSchemes) {
      if (EqualsNoCase(scheme, known)) return std::string(s);
    }
    // "x://..." names its own scheme; "localhost:8080/x" only looks as if it did.
    if (s.substr(scheme.size(), 3) == "://") return std::string(s);
  }
  return "http://" + std::string(s);
}

}  // namespace kivo
