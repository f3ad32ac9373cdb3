// Download names: the header's parameters, percent-decoding, and the cuts that keep a name
// safe and short.
#include "platform/gtk/downloads/DownloadName.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace kivo::gtk {
namespace {

constexpr const char* kFallbackName = "下载";
// A longer "extension" is part of the name: it is cut like the rest.
constexpr size_t kMaxExtensionBytes = 16;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// The header's disposition type and its parameters (names lower-cased; a quoted value
// unquoted). A parameter given twice keeps its first value.
struct Disposition {
  std::string type;
  std::map<std::string, std::string> params;
};

Disposition Parse(const std::string& header) {
  Disposition d;
  size_t i = 0;
  const size_t n = header.size();
  auto token = [&](const char* stops) {
    size_t start = i;
    while (i < n && !std::strchr(stops, header[i])) ++i;
    return Trim(header.substr(start, i - start));
  };
  d.type = Lower(token(";"));
  while (i < n) {
    ++i;  // the ';'
    std::string name = Lower(token("=;"));
    if (i >= n || header[i] != '=') continue;
    ++i;
    while (i < n && (header[i] == ' ' || header[i] == '\t')) ++i;
    std::string value;
    if (i < n && header[i] == '"') {
      for (++i; i < n && header[i] != '"'; ++i) {
        if (header[i] == '\\' && i + 1 < n) ++i;
        value += header[i];
      }
      if (i < n) ++i;
      token(";");  // anything after the closing quote
    } else {
      value = token(";");
    }
    if (!name.empty()) d.params.emplace(name, value);
  }
  return d;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecoded(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    int hi = 0, lo = 0;
    if (s[i] == '%' && i + 2 < s.size() && (hi = HexDigit(s[i + 1])) >= 0 &&
        (lo = HexDigit(s[i + 2])) >= 0) {
      if (hi != 0 || lo != 0) out += static_cast<char>(hi * 16 + lo);  // a NUL never counts
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string WithoutNul(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '\0'), s.end());
  return s;
}

bool IsUtf8(const std::string& s) {
  return g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr);
}

std::optional<std::string> Converted(const std::string& s, const char* charset) {
  gsize written = 0;
  gchar* out = g_convert(s.data(), static_cast<gssize>(s.size()), "UTF-8", charset, nullptr,
                         &written, nullptr);
  if (!out) return std::nullopt;
  std::string result(out, written);
  g_free(out);
  return result;
}

// Bytes of unknown encoding as UTF-8: as they are when they are UTF-8; else GBK, as the
// program's own texts are; else ISO-8859-1, which takes any bytes.
std::string AsUtf8(const std::string& raw) {
  const std::string bytes = WithoutNul(raw);
  if (IsUtf8(bytes)) return bytes;
  if (auto gb = Converted(bytes, "GB18030")) return *gb;
  return Converted(bytes, "ISO-8859-1").value_or("");
}

// RFC 5987: charset'language'percent-encoded.
std::string ExtendedValue(const std::string& value) {
  const size_t q1 = value.find('\'');
  const size_t q2 = q1 == std::string::npos ? q1 : value.find('\'', q1 + 1);
  if (q2 == std::string::npos) return "";
  const std::string charset = Lower(value.substr(0, q1));
  const std::string bytes = PercentDecoded(value.substr(q2 + 1));
  if (charset == "utf-8") return IsUtf8(bytes) ? bytes : "";
  if (charset == "iso-8859-1") return Converted(bytes, "ISO-8859-1").value_or("");
  return "";
}

// A plain filename= is sent raw by some servers and percent-encoded UTF-8 by others.
std::string PlainValue(const std::string& value) {
  const std::string decoded = PercentDecoded(value);
  if (decoded != value && IsUtf8(decoded)) return decoded;
  return AsUtf8(value);
}

// The host and the decoded path segments of an address, in order.
std::vector<std::string> AddressParts(const std::string& address) {
  std::string rest = address.substr(0, address.find_first_of("?#"));
  std::vector<std::string> parts;
  const size_t scheme = rest.find("://");
  if (scheme != std::string::npos) rest = rest.substr(scheme + 3);
  size_t start = 0;
  for (;;) {
    const size_t slash = rest.find('/', start);
    parts.push_back(AsUtf8(PercentDecoded(rest.substr(start, slash - start))));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  if (scheme == std::string::npos) parts.insert(parts.begin(), "");  // no host
  return parts;
}

std::string LastPathSegment(const std::string& address) {
  const std::vector<std::string> parts = AddressParts(address);
  return parts.size() > 1 ? parts.back() : "";
}

// Characters that must not reach a file name: C0 and C1 controls (NUL among them) and the
// invisible formatting ones, such as the direction overrides that make "exe.pdf" of a .exe.
bool Dropped(gunichar c) {
  const GUnicodeType t = g_unichar_type(c);
  return t == G_UNICODE_CONTROL || t == G_UNICODE_FORMAT;
}

// The longest start of s within bytes, cut between characters.
std::string CutUtf8(const std::string& s, size_t bytes) {
  if (s.size() <= bytes) return s;
  const char* start = s.c_str();
  const char* end = start + bytes;
  // end may point into a character: step back to where the character starts.
  if ((static_cast<unsigned char>(*end) & 0xC0) == 0x80) end = g_utf8_find_prev_char(start, end);
  return end ? std::string(start, static_cast<size_t>(end - start)) : std::string();
}

// "报告" and ".pdf"; no extension when the dot starts the name or what follows is too long.
std::pair<std::string, std::string> SplitExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || name.size() - dot > kMaxExtensionBytes ||
      dot + 1 == name.size())
    return {name, ""};
  return {name.substr(0, dot), name.substr(dot)};
}

// WebKit suggests a name for every download: the link's download attribute when it has one,
// else one it made from the address (a segment or the host, with an extension for the type).
// Only the page's own name counts here; the address speaks for itself further down.
std::string PageGivenName(const std::string& suggested, const std::string& address) {
  const std::string stem = SplitExtension(suggested).first;
  for (const std::string& part : AddressParts(address))
    if (!part.empty() && (part == suggested || SplitExtension(part).first == stem)) return "";
  return suggested;
}

std::string Fit(const std::string& stem, const std::string& suffix) {
  return CutUtf8(stem, kMaxNameBytes - suffix.size()) + suffix;
}

}  // namespace

bool IsAttachment(const std::string& contentDisposition) {
  return Parse(contentDisposition).type == "attachment";
}

std::string SafeName(const std::string& raw) {
  const std::string name = WithoutNul(raw);
  gchar* valid = g_utf8_make_valid(name.data(), static_cast<gssize>(name.size()));
  std::string kept;
  for (const gchar* p = valid; *p; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (c == '/' || c == '\\')
      kept += '_';
    else if (!Dropped(c))
      kept.append(p, static_cast<size_t>(g_utf8_next_char(p) - p));
  }
  g_free(valid);
  // A leading dot hides the file (or names "." and ".."); spaces around a name are unseen.
  const size_t start = kept.find_first_not_of(". \t");
  if (start == std::string::npos) return "";
  kept = kept.substr(start, kept.find_last_not_of(" \t") - start + 1);
  auto [stem, extension] = SplitExtension(kept);
  return Fit(stem, extension);
}

std::string NumberedName(const std::string& safeName, int n) {
  auto [stem, extension] = SplitExtension(safeName);
  return Fit(stem, "(" + std::to_string(n) + ")" + extension);
}

std::string DownloadName(const std::string& contentDisposition, const std::string& linkName,
                         const std::string& address) {
  const Disposition d = Parse(contentDisposition);
  std::vector<std::string> candidates;
  if (auto it = d.params.find("filename*"); it != d.params.end())
    candidates.push_back(ExtendedValue(it->second));
  if (auto it = d.params.find("filename"); it != d.params.end())
    candidates.push_back(PlainValue(it->second));
  // WebKit's suggestion already follows the header's name when there is one.
  if (candidates.empty()) candidates.push_back(PageGivenName(AsUtf8(linkName), address));
  candidates.push_back(LastPathSegment(address));
  for (const std::string& c : candidates) {
    std::string safe = SafeName(c);
    if (!safe.empty()) return safe;
  }
  return kFallbackName;
}

}  // namespace kivo::gtk
