// Ini files as GB18030 bytes: SimpleIni in byte mode does the parsing; the file is replaced
// whole (AtomicFile), so a crash mid-write leaves the old file or the new one.
#include "platform/gtk/files/IniFile.h"

// Byte strings only: the wide-character half of SimpleIni needs a converter we do not use.
// Debian's header holds its template code behind SI_IMPLEMENTATION; compiling it here keeps
// the adapter free of the prebuilt library and of that library's ICU dependency.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <set>
#include <string_view>
#include <vector>

#include "platform/gtk/files/AtomicFile.h"

namespace kivo::gtk {
namespace {

struct Layout {
  bool readable = false;  // ini text, not a file with NUL bytes
  bool bom = false;
  bool crlf = false;
};

// The line without the byte order marks among its leading blanks.
std::string WithoutLeadingMarks(std::string_view line) {
  std::string out;
  size_t i = 0;
  for (;;) {
    if (line.substr(i, 3) == "\xEF\xBB\xBF") {
      i += 3;
    } else if (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
      out += line[i++];
    } else {
      break;
    }
  }
  out.append(line.substr(i));
  return out;
}

// The text as SimpleIni sees its lines ("\r\n", "\r" and "\n" each end one), with "\n" line
// ends and without broken headers: a "[section" line without its ']' would make SimpleIni read
// on into the lines after it for the ']', swallow them into one name, and add a line on every
// write. Such a line reads as nothing, like any other line that is no entry. A byte order mark
// counts at the start of the file only (Layout keeps it); one at the start of a later line
// (files joined together) is dropped, or it would turn into the file's own when that line
// comes first in a write.
std::string Lines(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t from = 0;
  while (from < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", from);
    if (end == std::string::npos) end = bytes.size();
    std::string line = WithoutLeadingMarks(std::string_view(bytes.data() + from, end - from));
    size_t first = line.find_first_not_of(" \t");
    bool broken = first != std::string::npos && line[first] == '[' &&
                  line.find(']', first) == std::string::npos;
    if (!broken) out += line;
    if (end < bytes.size()) out += '\n';
    from = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return out;
}

// A value with spaces at either end, or with quotes around it, is stored in quotes: read back,
// it is exactly what was written (a bare value would lose its spaces or its quotes).
bool NeedsQuotes(const std::string& v) {
  if (v.empty()) return false;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  return blank(v.front()) || blank(v.back()) ||
         (v.size() >= 2 && v.front() == '"' && v.back() == '"');
}

void QuoteWhereNeeded(CSimpleIniA& ini) {
  CSimpleIniA::TNamesDepend sections, keys;
  ini.GetAllSections(sections);
  for (const auto& section : sections) {
    ini.GetAllKeys(section.pItem, keys);
    for (const auto& key : keys) {
      const std::string v = ini.GetValue(section.pItem, key.pItem, "");
      if (NeedsQuotes(v)) ini.SetValue(section.pItem, key.pItem, ("\"" + v + "\"").c_str());
    }
  }
}

// A file holding NUL bytes is no ini text (a crash can leave one behind); it reads as empty
// and the next write replaces it.
Layout Parse(const std::string& bytes, CSimpleIniA& ini) {
  ini.SetUnicode(false);
  ini.SetMultiKey(false);
  ini.SetMultiLine(false);
  ini.SetSpaces(false);
  ini.SetQuotes(true);  // one pair of quotes around a value is taken off when read
  Layout layout;
  if (bytes.find('\0') != std::string::npos) return layout;
  layout.readable = true;
  layout.bom = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
  layout.crlf = bytes.find("\r\n") != std::string::npos;
  ini.LoadData(Lines(bytes));
  return layout;
}

// SimpleIni writes "\n"; a file that came with CRLF line ends keeps them.
std::string WithLineEnds(const std::string& text, bool crlf) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n' && crlf) out += '\r';
    out += c;
  }
  return out;
}

// Whole comment lines (from their ';' or '#'), without line ends, in file order.
std::vector<std::string> CommentLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && (line[first] == ';' || line[first] == '#'))
      lines.push_back(line.substr(first));
    from = end + 1;
  }
  return lines;
}

// SimpleIni keeps a comment with the entry that follows it; comments with none after them
// (the end of the file, an entry dropped as a duplicate) would be lost. They go at the end.
void KeepLostComments(const std::string& before, std::string& after) {
  std::multiset<std::string> kept;
  for (std::string& c : CommentLines(after)) kept.insert(std::move(c));
  std::string lost;
  for (const std::string& c : CommentLines(before)) {
    auto it = kept.find(c);
    if (it != kept.end())
      kept.erase(it);
    else
      lost += c + "\n";
  }
  if (lost.empty()) return;
  if (!after.empty() && after.back() != '\n') after += '\n';
  after += lost;
}

// Names in an ini file carry no surrounding blanks (SimpleIni drops them when it reads) and no
// leading byte order mark (Lines drops it), so reads and writes drop them too: " key" means
// "key" either way.
std::string Name(const std::string& s) {
  std::string name = WithoutLeadingMarks(s);
  size_t first = name.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return name.substr(first, name.find_last_not_of(" \t") - first + 1);
}

bool HasLineBreakOrNul(const std::string& s) {
  return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

}  // namespace

std::string IniRead(const std::string& path, const std::string& section, const std::string& key) {
  try {
    std::string bytes;
    if (ReadWholeFile(path, bytes) != FileRead::Ok) return "";
    CSimpleIniA ini;
    Parse(bytes, ini);
    const char* value = ini.GetValue(Name(section).c_str(), Name(key).c_str(), nullptr);
    return value ? value : "";
  } catch (...) {
    return "";
  }
}

bool IniWrite(const std::string& path, const std::string& sectionAsked, const std::string& keyAsked,
              const std::string& value) {
  const std::string section = Name(sectionAsked);
  const std::string key = Name(keyAsked);
  // A line break in any of them, or a key that would read as a section or a comment, would
  // write a different file than the one asked for.
  if (section.empty() || key.empty() || HasLineBreakOrNul(section) || HasLineBreakOrNul(key) ||
      HasLineBreakOrNul(value) || key.find('=') != std::string::npos ||
      section.find(']') != std::string::npos || key.find_first_of("[;#") == 0) {
    return false;
  }
  try {
    return RewriteFile(path, [&](const std::string& bytes, std::string& out) {
      CSimpleIniA ini;
      Layout layout = Parse(bytes, ini);
      if (ini.SetValue(section.c_str(), key.c_str(), value.c_str()) < 0) return false;
      QuoteWhereNeeded(ini);
      std::string text;
      if (ini.Save(text, false) < 0) return false;
      if (layout.readable) KeepLostComments(Lines(bytes), text);
      // SimpleIni writes its mark only for a store it took for UTF-8; the mark it never saw
      // (Lines took it off) goes back here, after the comments are compared without it.
      if (layout.bom) text.insert(0, "\xEF\xBB\xBF");
      out = WithLineEnds(text, layout.crlf);
      return true;
    });
  } catch (...) {
    return false;
  }
}

}  // namespace kivo::gtk
