// The key a page's address gives in Zoom.ini ([缩放配置] host=percent) is its host, whatever the
// address: a piece of it cut between characters, without user, port, path or brackets, its
// letters lower-case and its other characters as they were, the same for the address in any
// case; for an address GLib's parser reads (printable ASCII, as a loaded page's address is) it
// is that parser's host, and nothing where the address has none. The key then holds the site's
// zoom in a real Zoom.ini beside another site's, or the write is refused and the file left alone.
// Input: the address (GB18030, anything).
#include <glib.h>

#include <algorithm>

#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzInput.h"
#include "pagetools/Zoom.h"
#include "platform/Text.h"
#include "platform/gtk/Convert.h"
#include "platform/gtk/files/IniFile.h"

namespace {

using namespace kivo;

bool IsUpper(char c) {
  return c >= 'A' && c <= 'Z';
}

// The single-byte letters in upper case; the bytes of longer characters as they are.
std::string Upper(const std::string& s) {
  std::string out = s;
  for (size_t i = 0; i < out.size(); i += static_cast<size_t>(text::CharLenAt(out, i)))
    if (text::CharLenAt(out, i) == 1 && out[i] >= 'a' && out[i] <= 'z')
      out[i] = static_cast<char>(out[i] - 'a' + 'A');
  return out;
}

// Offsets where a character of s starts, and its end.
std::vector<bool> Boundaries(const std::string& s) {
  std::vector<bool> at(s.size() + 1, false);
  for (size_t i = 0; i < s.size(); i += static_cast<size_t>(text::CharLenAt(s, i))) at[i] = true;
  at[s.size()] = true;
  return at;
}

void CheckPiece(const std::string& address, const std::string& key) {
  for (size_t i = 0; i < key.size(); i += static_cast<size_t>(text::CharLenAt(key, i))) {
    if (text::CharLenAt(key, i) != 1) continue;
    FUZZ_CHECK(!IsUpper(key[i]));
    FUZZ_CHECK(key[i] != '/' && key[i] != '?' && key[i] != '#' && key[i] != '@');
  }
  if (key.empty()) return;
  // Found where it begins and ends on characters of the address.
  const std::string upperAddress = Upper(address), upperKey = Upper(key);
  const std::vector<bool> bounds = Boundaries(upperAddress);
  bool found = false;
  for (size_t at = upperAddress.find(upperKey); at != std::string::npos && !found;
       at = upperAddress.find(upperKey, at + 1))
    found = bounds[at] && bounds[at + key.size()];
  FUZZ_CHECK(found);
}

// The characters a parser of addresses reads in an address a page has: printable ASCII, no
// escapes (GLib would decode them in the host), at most one '@' (GLib takes the first as the
// user's end, a browser the last).
bool Parsable(const std::string& address) {
  for (char c : address)
    if (c <= ' ' || c > '~' || c == '%' || c == '\\') return false;
  return std::count(address.begin(), address.end(), '@') <= 1;
}

void CheckAgainstGlib(const std::string& address, const std::string& key) {
  if (!Parsable(address)) return;
  GUri* uri =
      g_uri_parse(address.c_str(), GUriFlags(G_URI_FLAGS_ENCODED | G_URI_FLAGS_NON_DNS), nullptr);
  if (!uri) return;
  const char* host = g_uri_get_host(uri);
  std::string expected = host ? host : "";
  g_uri_unref(uri);
  for (char& c : expected)
    if (IsUpper(c)) c = static_cast<char>(c - 'A' + 'a');
  FUZZ_CHECK(key == expected);
}

// The program's Zoom.ini, holding another site's zoom.
void CheckStored(const std::string& key) {
  static const std::string path = fuzz::Folder() + "/Zoom.ini";
  static const std::string section = gtk::FromUtf8("缩放配置");
  const std::string other = "other.example";
  const std::string before = "[" + section + "]\r\n" + other + "=50\r\n";
  fuzz::Put(path, before);
  if (!gtk::IniWrite(path, section, key, "110")) {
    FUZZ_CHECK(fuzz::Get(path) == before);
    return;
  }
  FUZZ_CHECK(gtk::IniRead(path, section, key) == "110");
  // Blanks around a key are not part of it in the file.
  const size_t b = key.find_first_not_of(" \t"), e = key.find_last_not_of(" \t");
  if (b == std::string::npos || key.substr(b, e - b + 1) != other)
    FUZZ_CHECK(gtk::IniRead(path, section, other) == "50");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string address(reinterpret_cast<const char*>(data), size);
  const std::string key = HostOf(address);
  CheckPiece(address, key);
  FUZZ_CHECK(HostOf(Upper(address)) == key);
  CheckAgainstGlib(address, key);
  if (!key.empty()) CheckStored(key);
  return 0;
}
