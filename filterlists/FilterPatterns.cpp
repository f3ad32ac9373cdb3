// The network patterns of the lists as WebKit's url-filter regular expressions, and the check
// of a list's own regular expressions against the subset WebKit compiles.
#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "filterlists/FilterRules.h"

namespace kivo::filterlists {

namespace {

bool Printable(const std::string& s) {
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

bool IsAlnum(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// The scheme before a host the pattern names with ||, and a label of its sub-domains. The
// label is spelt out: a repeat of any labels ahead of the host makes WebKit's automaton for
// the lists' hundred thousand hosts many times larger, and every page's process holds all of
// it (each address it loads walks every part of it).
const char kHostAnchor[] = "^[^:]+://+";
const char kLabel[] = "[^./:]+\\.";
// The lists' ^: one character that cannot be part of a host or a path word.
const char kSeparator[] = "[^a-z0-9_.%-]";

}  // namespace

std::vector<std::string> PatternToUrlFilters(const std::string& pattern) {
  if (!Printable(pattern)) return {};
  std::string p = pattern, out;
  bool startAnchor = false, hostAnchor = false;
  if (p.rfind("||", 0) == 0) {
    p.erase(0, 2);
    startAnchor = hostAnchor = true;
  } else if (p.rfind("|", 0) == 0) {
    out = "^";
    p.erase(0, 1);
    startAnchor = true;
  }
  bool endAnchor = false;
  if (!p.empty() && p.back() == '|') {
    p.pop_back();
    endAnchor = true;
  }
  // Stars at an open end say nothing: the filter matches anywhere in the address.
  if (!startAnchor)
    while (!p.empty() && p.front() == '*') p.erase(0, 1);
  if (!endAnchor)
    while (!p.empty() && p.back() == '*') p.pop_back();
  for (char c : p) {
    switch (c) {
      case '*': out += ".*"; break;
      case '^': out += kSeparator; break;
      case '.':
      case '+':
      case '?':
      case '(':
      case ')':
      case '[':
      case ']':
      case '{':
      case '}':
      case '\\':
      case '$':
      case '|':
        out += '\\';
        out += c;
        break;
      default: out += c;
    }
  }
  if (endAnchor) out += '$';
  if (!hostAnchor) return {out.empty() ? ".*" : out};
  // The host itself; for a domain of two labels, its servers one label below too
  // (www.example.com, static.example.com), where the lists' domains are asked for. A host of
  // more labels names a server itself: each form more costs every page's process as much again.
  const std::string host = p.substr(0, p.find_first_of("/^:*|?"));
  if (std::count(host.begin(), host.end(), '.') != 1) return {kHostAnchor + out};
  return {kHostAnchor + out, kHostAnchor + std::string(kLabel) + out};
}

bool UrlFilterAccepts(const std::string& regex) {
  if (regex.empty() || !Printable(regex)) return false;
  int depth = 0;
  bool canRepeat = false;  // a repeat needs something before it to repeat
  for (size_t i = 0; i < regex.size(); ++i) {
    const char c = regex[i];
    switch (c) {
      case '^':
        if (i != 0) return false;
        canRepeat = false;
        break;
      case '$':
        if (i + 1 != regex.size() || depth != 0) return false;
        canRepeat = false;
        break;
      case '|':
      case '{':
      case '}': return false;
      case '\\':
        if (i + 1 >= regex.size() || IsAlnum(regex[i + 1])) return false;
        ++i;
        canRepeat = true;
        break;
      case '(':
        if (i + 1 < regex.size() && (regex[i + 1] == '?' || regex[i + 1] == ')')) return false;
        ++depth;
        canRepeat = false;
        break;
      case ')':
        if (--depth < 0) return false;
        canRepeat = true;
        break;
      case '*':
      case '+':
      case '?':
        if (!canRepeat) return false;
        canRepeat = false;  // no lazy or stacked repeats
        break;
      case '[': {
        size_t j = i + 1;
        if (j < regex.size() && regex[j] == '^') ++j;
        const size_t first = j;
        for (; j < regex.size() && (regex[j] != ']' || j == first); ++j) {
          if (regex[j] == '[') return false;
          if (regex[j] == '\\') {
            if (j + 1 >= regex.size() || IsAlnum(regex[j + 1])) return false;
            ++j;
          }
        }
        if (j >= regex.size()) return false;
        i = j;
        canRepeat = true;
        break;
      }
      case ']': return false;
      default: canRepeat = true;
    }
  }
  return depth == 0;
}

std::string JsonString(const std::string& s) {
  static const char hex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      out += "\\u00";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::vector<std::string> FilterJson(const Conversion& conversion, size_t maxRules) {
  // A rule both lists carry (or one line given twice) is one rule.
  std::set<std::string> seen;
  std::vector<const Rule*> blocks, exceptions, important, hiding;
  for (const Rule& rule : conversion.rules)
    if (seen.insert(rule.json).second)
      (rule.hiding      ? hiding
       : rule.exception ? exceptions
       : rule.important ? important
                        : blocks)
          .push_back(&rule);
  const size_t fixed = exceptions.size() + important.size() + 1;
  if (fixed >= maxRules) return {};
  std::vector<std::string> filters;
  auto add = [](std::string& json, const std::string& rule) {
    json += json.size() > 1 ? ",\n" : "";
    json += rule;
  };
  const size_t share = maxRules - fixed;
  for (size_t start = 0; start < blocks.size() || filters.empty(); start += share) {
    std::string json = "[";
    for (size_t i = start; i < blocks.size() && i < start + share; ++i) add(json, blocks[i]->json);
    for (const Rule* rule : exceptions) add(json, rule->json);
    if (filters.empty())
      for (const Rule* rule : important) add(json, rule->json);
    add(json, kTopDocument);
    filters.push_back(json + "]\n");
  }
  for (size_t start = 0; start < hiding.size(); start += maxRules) {
    std::string json = "[";
    for (size_t i = start; i < hiding.size() && i < start + maxRules; ++i)
      add(json, hiding[i]->json);
    filters.push_back(json + "]\n");
  }
  return filters;
}

}  // namespace kivo::filterlists
