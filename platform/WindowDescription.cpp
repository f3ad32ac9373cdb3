// Parser of the line-based window descriptions.
#include "platform/WindowDescription.h"

#include <cstdlib>
#include <map>
#include <sstream>

namespace kivo {

namespace {

bool IsSpace(char c) {
  // Counting '\r' as space lets lines that end in CRLF parse like those that end in LF, since
  // getline removes only the '\n'.
  return c == ' ' || c == '\t' || c == '\r';
}

// Reads one word or key=value token starting at i; quoted values may hold spaces.
bool NextToken(const std::string& line, size_t& i, std::string& key, std::string& value,
               bool& hasValue, std::string& error) {
  // The caller passes the same variables for every token, so what the last one left is cleared
  // first.
  key.clear();
  value.clear();
  hasValue = false;
  while (i < line.size() && line[i] != '=' && !IsSpace(line[i])) key += line[i++];
  // A token without '=' is a bare word, left in key with hasValue false.
  if (i >= line.size() || line[i] != '=') return true;
  hasValue = true;
  ++i;
  if (i < line.size() && line[i] == '"') {
    ++i;
    while (i < line.size() && line[i] != '"') {
      char c = line[i++];
      if (c == '\\' && i < line.size()) {
        const char e = line[i++];
        // After a backslash, n and r give line breaks and any other character stands for itself,
        // which is how a value holds a quote or a backslash.
        c = e == 'n' ? '\n' : e == 'r' ? '\r' : e;
      }
      value += c;
    }
    if (i >= line.size()) {
      error = "unterminated quote";
      return false;
    }
    ++i;
  } else {
    while (i < line.size() && !IsSpace(line[i])) value += line[i++];
  }
  return true;
}

}  // namespace

// The match is exact, case included; a word not in the table gives Unknown, not an error.
ControlKind KindNamed(const std::string& word) {
  static const std::map<std::string, ControlKind> kKinds = {
      {"window", ControlKind::Window},
      {"picture", ControlKind::Picture},
      {"button", ControlKind::Button},
      {"label", ControlKind::Label},
      {"tlabel", ControlKind::TransparentLabel},
      {"edit", ControlKind::Edit},
      {"group", ControlKind::Group},
      {"notebook", ControlKind::Notebook},
      {"page", ControlKind::Page},
      {"tabs", ControlKind::Tabs},
      {"tab", ControlKind::Tab},
      {"browse", ControlKind::Browse},
      {"status", ControlKind::Status},
      {"menu", ControlKind::Menu},
      {"item", ControlKind::Item},
      {"list", ControlKind::List},
      {"table", ControlKind::Table},
  };
  auto it = kKinds.find(word);
  return it == kKinds.end() ? ControlKind::Unknown : it->second;
}

// The fallback stands in only for an absent key; one written with an empty value gives the empty
// text.
std::string ControlDesc::Text(const std::string& key, const std::string& fallback) const {
  auto it = props.find(key);
  return it == props.end() ? fallback : it->second;
}

int ControlDesc::Int(const std::string& key, int fallback) const {
  auto it = props.find(key);
  if (it == props.end() || it->second.empty()) return fallback;
  char* end = nullptr;
  // Base 0 reads the prefix: "0x10" is 16 and "010" is 8. The whole value must be a number, so
  // "12px" stops at 'p' and gives the fallback.
  const long v = std::strtol(it->second.c_str(), &end, 0);
  return *end == '\0' ? static_cast<int>(v) : fallback;
}

// Empty items between commas are kept, but a comma at the end adds none: "a,,b," gives "a", "" and
// "b". Spaces around items stay.
std::vector<std::string> ControlDesc::List(const std::string& key) const {
  std::vector<std::string> items;
  std::string all = Text(key);
  if (all.empty()) return items;
  std::stringstream in(all);
  std::string item;
  while (std::getline(in, item, ',')) items.push_back(item);
  return items;
}

// The first control of that name wins, and the window's own entry is not searched. The pointer
// leads into controls, so it holds only while that vector is unchanged.
const ControlDesc* WindowDesc::Control(const std::string& name) const {
  for (const auto& c : controls)
    if (c.name == name) return &c;
  return nullptr;
}

// Parsing stops at the first bad line; out then holds the entries read before it, so use it only
// when the result is true.
bool ParseWindowDescriptionUtf8(const std::string& text, WindowDesc& out, std::string& error) {
  out = WindowDesc{};
  std::stringstream in(text);
  std::string line;
  int number = 0;
  bool haveWindow = false;
  while (std::getline(in, line)) {
    ++number;
    size_t i = 0;
    while (i < line.size() && IsSpace(line[i])) ++i;
    // '#' opens a comment only as the first character after the indent; further on it is part of a
    // token. Skipped lines still count in number, so errors name the real line.
    if (i >= line.size() || line[i] == '#') continue;
    ControlDesc c;
    std::string key, value;
    bool hasValue = false;
    int words = 0;
    while (i < line.size()) {
      if (!NextToken(line, i, key, value, hasValue, error)) {
        error = "line " + std::to_string(number) + ": " + error;
        return false;
      }
      if (hasValue) {
        // A key given twice on a line keeps its last value.
        c.props[key] = value;
      } else if (!key.empty()) {
        // Bare words count by position among themselves, so properties may stand anywhere: "button
        // left=5 ok" has kind "button" and name "ok".
        if (words == 0)
          c.kind = key;
        else if (words == 1)
          c.name = key;
        else {
          error = "line " + std::to_string(number) + ": stray word '" + key + "'";
          return false;
        }
        ++words;
      }
      while (i < line.size() && IsSpace(line[i])) ++i;
    }
    if (words < 2) {
      error = "line " + std::to_string(number) + ": needs a kind and a name";
      return false;
    }
    if (!haveWindow) {
      if (c.Kind() != ControlKind::Window) {
        error = "line " + std::to_string(number) + ": the first entry must be the window";
        return false;
      }
      out.window = std::move(c);
      haveWindow = true;
    } else {
      out.controls.push_back(std::move(c));
    }
  }
  // Reached with no window when the text is empty or holds only blank lines and comments.
  if (!haveWindow) {
    error = "no window";
    return false;
  }
  return true;
}

}  // namespace kivo
