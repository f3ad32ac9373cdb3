// Ini files as a user, an editor or a crash may leave them, read and then written once: the
// written key reads back, every other key the file held reads back as before, the comments
// stay, the line ends stay, the write is stable, and nothing is left beside the file.
// Input: section NUL key NUL value NUL file bytes.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION  // Debian's header holds the template code behind it
#include <SimpleIni.h>

#include <cctype>
#include <set>
#include <utility>

#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzInput.h"
#include "platform/gtk/files/IniFile.h"

namespace {

using kivo::gtk::IniRead;
using kivo::gtk::IniWrite;

bool HasAny(const std::string& s, const char* bytes, size_t n) {
  return s.find_first_of(std::string(bytes, n)) != std::string::npos;
}

// Without surrounding blanks, as names are read.
std::string Trimmed(const std::string& s) {
  const char* blanks = " \t";
  const size_t b = s.find_first_not_of(blanks);
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

// A name as the reader sees it: without leading byte order marks and surrounding blanks.
std::string NameOf(const std::string& s) {
  std::string name = s;
  for (;;) {
    std::string before = name;
    name = Trimmed(name);
    while (name.compare(0, 3, "\xEF\xBB\xBF") == 0) name.erase(0, 3);
    if (name == before) return name;
  }
}

bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool Askable(const std::string& section, const std::string& key) {
  return !HasAny(section + key, "\r\n\0", 3) && section.find(']') == std::string::npos &&
         key.find('=') == std::string::npos;
}

// Every (section, key) the file holds, as the reader parses it.
std::vector<std::pair<std::string, std::string>> Keys(const std::string& bytes) {
  std::vector<std::pair<std::string, std::string>> keys;
  if (bytes.find('\0') != std::string::npos) return keys;  // no ini text: reads as empty
  CSimpleIniA ini;
  ini.SetUnicode(false);
  ini.SetMultiKey(false);
  ini.SetMultiLine(false);
  if (ini.LoadData(bytes) < 0) return keys;
  CSimpleIniA::TNamesDepend sections;
  ini.GetAllSections(sections);
  for (const auto& s : sections) {
    CSimpleIniA::TNamesDepend names;
    ini.GetAllKeys(s.pItem, names);
    for (const auto& k : names) keys.emplace_back(s.pItem, k.pItem);
  }
  return keys;
}

// Whole comment lines (from their ';' or '#'), split where SimpleIni splits lines: at "\r\n",
// "\r" and "\n".
std::vector<std::string> Comments(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", from);
    if (end == std::string::npos) end = bytes.size();
    // Byte order marks among the leading blanks count for nothing, as the reader sees it.
    std::string line = bytes.substr(from, end - from);
    size_t first = 0;
    for (;;) {
      if (line.compare(first, 3, "\xEF\xBB\xBF") == 0)
        first += 3;
      else if (first < line.size() && (line[first] == ' ' || line[first] == '\t'))
        ++first;
      else
        break;
    }
    if (first < line.size() && (line[first] == ';' || line[first] == '#'))
      lines.push_back(line.substr(first));
    from = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = kivo::fuzz::Folder();
  static const std::string path = folder + "/Set save.ini";
  const std::vector<std::string> f = kivo::fuzz::Fields(data, size, 3);
  const std::string &section = f[0], &key = f[1], &value = f[2], &before = f[3];
  kivo::fuzz::Put(path, before);

  std::vector<std::pair<std::string, std::string>> others;
  std::vector<std::string> othersBefore;
  for (const auto& [s, k] : Keys(before)) {
    // Names the program can ask for: SimpleIni reads a broken header such as "[a" followed
    // by more lines as a section whose name holds a line break, which no write can keep.
    if (!Askable(s, k)) continue;
    if (SameNoCase(s, NameOf(section)) && SameNoCase(k, NameOf(key))) continue;
    others.emplace_back(s, k);
    othersBefore.push_back(IniRead(path, s, k));
  }

  const bool writable =
      !NameOf(section).empty() && !NameOf(key).empty() &&
      !HasAny(section + key + value, "\r\n\0", 3) && key.find('=') == std::string::npos &&
      NameOf(key).find_first_of("[;#") != 0 && section.find(']') == std::string::npos;
  const bool wrote = IniWrite(path, section, key, value);
  FUZZ_CHECK(kivo::fuzz::Entries(folder) == std::vector<std::string>{"Set save.ini"});
  if (!wrote) {
    FUZZ_CHECK(!writable);
    FUZZ_CHECK(kivo::fuzz::Get(path) == before);  // a refused write leaves the file alone
    return 0;
  }
  const std::string after = kivo::fuzz::Get(path);
  FUZZ_CHECK(after.find('\0') == std::string::npos);
  FUZZ_CHECK(IniRead(path, section, key) == value);  // SimpleIni quotes surrounding blanks
  for (size_t i = 0; i < others.size(); ++i)
    FUZZ_CHECK(IniRead(path, others[i].first, others[i].second) == othersBefore[i]);

  const bool readable = before.find('\0') == std::string::npos;
  if (readable) {
    const std::vector<std::string> kept = Comments(after);
    const std::set<std::string> keptSet(kept.begin(), kept.end());
    for (const std::string& c : Comments(before)) FUZZ_CHECK(keptSet.count(c) == 1);
  }
  if (readable && before.find("\r\n") != std::string::npos) {
    for (size_t i = after.find('\n'); i != std::string::npos; i = after.find('\n', i + 1))
      FUZZ_CHECK(i > 0 && after[i - 1] == '\r');
  }
  // Writing the same again settles within a few writes (SimpleIni moves a first comment to
  // the top once, and drops the blank lines of an empty section): a file never grows write
  // after write.
  std::string last = after;
  bool settled = false;
  for (int i = 0; i < 4 && !settled; ++i) {
    FUZZ_CHECK(IniWrite(path, section, key, value));
    const std::string next = kivo::fuzz::Get(path);
    settled = next == last;
    last = next;
  }
  FUZZ_CHECK(settled);
  return 0;
}
