// A download's name is whatever a server puts in its Content-Disposition header, a page in its
// link's download attribute, or anyone in the address. Whatever they say, the name saved is
// safe to create in the download folder: not empty, at most kMaxNameBytes, valid UTF-8, no
// separator, NUL, control or invisible formatting character, no leading dot or blank and no
// trailing blank, and safe names stay as they are. A UTF-8 name comes out as SafeName makes it
// whichever way it is given (filename*=, a quoted filename=, the address's last segment); a
// cut keeps the extension; numbered names differ from each other.
// Input: header NUL link name NUL number NUL address (UTF-8, anything).
#include <glib.h>

#include <algorithm>
#include <climits>

#include "fuzz/FuzzInput.h"
#include "platform/gtk/downloads/DownloadName.h"

namespace {

using namespace kivo::gtk;

const std::string kFallback = "下载";

bool IsUtf8(const std::string& s) {
  // With a length, GLib also refuses a NUL byte.
  return g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr);
}

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

void CheckSafe(const std::string& name) {
  FUZZ_CHECK(!name.empty());
  FUZZ_CHECK(name.size() <= kMaxNameBytes);
  FUZZ_CHECK(IsUtf8(name));
  FUZZ_CHECK(name.find_first_of("/\\") == std::string::npos);
  for (const char* p = name.c_str(); *p; p = g_utf8_next_char(p)) {
    const GUnicodeType type = g_unichar_type(g_utf8_get_char(p));
    FUZZ_CHECK(type != G_UNICODE_CONTROL && type != G_UNICODE_FORMAT);
  }
  FUZZ_CHECK(name.front() != '.' && name.front() != ' ' && name.front() != '\t');
  FUZZ_CHECK(name.back() != ' ' && name.back() != '\t');
  FUZZ_CHECK(SafeName(name) == name);
}

// What the name comes out as when nothing else names the download.
std::string Expected(const std::string& name) {
  const std::string safe = SafeName(name);
  return safe.empty() ? kFallback : safe;
}

// Every byte but letters, digits and "-._~" as %XX, as RFC 5987 and addresses spell them.
std::string PercentEncoded(const std::string& s) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (g_ascii_isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

// A quoted-string: '"' and '\\' escaped.
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

void CheckNumbered(const std::string& safe, int n) {
  const std::string numbered = NumberedName(safe, n);
  CheckSafe(numbered);
  // Not always other than the name: one cut to length that ends in "(1)" is its own first
  // numbered name. The numbers after it still give names of their own.
  FUZZ_CHECK(numbered.find("(" + std::to_string(n) + ")") != std::string::npos);
  if (n < INT_MAX) FUZZ_CHECK(NumberedName(safe, n + 1) != numbered);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> f = kivo::fuzz::Fields(data, size, 3);
  const std::string& header = f[0];
  const std::string& link = f[1];
  const int n = std::max(1, kivo::fuzz::Count(f[2]));
  const std::string& address = f[3];

  const std::string name = DownloadName(header, link, address);
  CheckSafe(name);
  FUZZ_CHECK(DownloadName(header, link, address) == name);
  CheckNumbered(name, n);

  // The disposition type is the header's first word, whatever parameters follow it.
  FUZZ_CHECK(IsAttachment("attachment; " + header));
  FUZZ_CHECK(IsAttachment("Attachment ;" + header));
  FUZZ_CHECK(!IsAttachment("inline; " + header));

  const std::string safe = SafeName(link);
  if (!safe.empty()) CheckSafe(safe);
  // However long the name, its extension stays; only dots and blanks before it go away.
  const std::string withExtension = SafeName(link + ".pdf");
  FUZZ_CHECK(EndsWith(withExtension, ".pdf") || withExtension == "pdf");
  CheckSafe(withExtension);

  // A UTF-8 name as a server or an address would spell it arrives as SafeName makes it.
  if (IsUtf8(link)) {
    const std::string expected = Expected(link);
    FUZZ_CHECK(DownloadName("attachment; filename*=UTF-8''" + PercentEncoded(link), "", "") ==
               expected);
    FUZZ_CHECK(DownloadName("", "", "http://127.0.0.1/d/" + PercentEncoded(link) + "?x=1") ==
               expected);
    // A plain filename= is percent-decoded when that gives UTF-8, and may mark what the
    // network layer lost (U+FFFD): names with neither arrive as they are.
    if (link.find('%') == std::string::npos && link.find("\xEF\xBF\xBD") == std::string::npos) {
      FUZZ_CHECK(DownloadName("attachment; filename=" + Quoted(link), "", "") == expected);
    }
    // The extended parameter wins over the plain one while it gives a name.
    FUZZ_CHECK(
        DownloadName("attachment; filename=\"other.bin\"; filename*=UTF-8''" + PercentEncoded(link),
                     "", "") == (safe.empty() ? "other.bin" : safe));
  }
  return 0;
}
