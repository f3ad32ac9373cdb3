// A filter list of any bytes gives content-blocker rules that are each one well-formed JSON
// object with a trigger and an action; every network pattern turns into a url-filter WebKit's
// subset takes, or into none; lines converted and skipped are no more than the lines read; the
// filters keep within their rule count, each with all the exceptions, none lost or repeated.
// Input: a pattern, NUL, the list (any bytes).
#include <cstring>
#include <set>
#include <string>

#include "filterlists/FilterRules.h"
#include "fuzz/FuzzInput.h"

namespace {

using namespace kivo::filterlists;

// A small JSON reader: whether text from at holds one value, and where it ends.
bool Value(const std::string& s, size_t& at);

void Blanks(const std::string& s, size_t& at) {
  while (at < s.size() && (s[at] == ' ' || s[at] == '\n')) ++at;
}

bool String(const std::string& s, size_t& at) {
  if (at >= s.size() || s[at] != '"') return false;
  for (++at; at < s.size(); ++at) {
    const auto c = static_cast<unsigned char>(s[at]);
    if (c == '"') return ++at, true;
    if (c < 0x20) return false;
    if (c == '\\') {
      if (++at >= s.size() || !std::strchr("\"\\/bfnrtu", s[at])) return false;
      if (s[at] == 'u') {
        for (int i = 0; i < 4; ++i)
          if (++at >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[at]))) return false;
      }
    }
  }
  return false;
}

bool Items(const std::string& s, size_t& at, char close, bool keyed) {
  ++at;
  Blanks(s, at);
  if (at < s.size() && s[at] == close) return ++at, true;
  for (;;) {
    Blanks(s, at);
    if (keyed) {
      if (!String(s, at)) return false;
      Blanks(s, at);
      if (at >= s.size() || s[at++] != ':') return false;
    }
    Blanks(s, at);
    if (!Value(s, at)) return false;
    Blanks(s, at);
    if (at >= s.size()) return false;
    if (s[at] == close) return ++at, true;
    if (s[at++] != ',') return false;
  }
}

bool Value(const std::string& s, size_t& at) {
  if (at >= s.size()) return false;
  if (s[at] == '"') return String(s, at);
  if (s[at] == '{') return Items(s, at, '}', true);
  if (s[at] == '[') return Items(s, at, ']', false);
  if (s.compare(at, 4, "true") == 0) return at += 4, true;
  return false;
}

bool WholeJson(const std::string& s) {
  size_t at = 0;
  return Value(s, at) && (Blanks(s, at), at == s.size());
}

size_t RulesIn(const std::string& filter) {
  if (filter == "[]\n") return 0;
  size_t n = 1;
  for (size_t at = 0; (at = filter.find("},\n{", at)) != std::string::npos; ++at) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> f = kivo::fuzz::Fields(data, size, 1);
  for (const std::string& filter : PatternToUrlFilters(f[0])) FUZZ_CHECK(UrlFilterAccepts(filter));

  Converter converter;
  converter.AddList(f[1]);
  const Conversion c = converter.Finish();
  size_t lines = 1, skipped = 0;
  for (char ch : f[1]) lines += ch == '\n';
  for (const auto& [kind, count] : c.skipped) skipped += count;
  FUZZ_CHECK(c.converted + skipped <= lines);
  size_t exceptions = 0, important = 0, hiding = 0;
  std::set<std::string> distinct;
  for (const Rule& rule : c.rules) {
    FUZZ_CHECK(rule.json.rfind("{\"trigger\":{\"url-filter\":", 0) == 0);
    FUZZ_CHECK(rule.json.find("\"action\":{\"type\":") != std::string::npos);
    FUZZ_CHECK(WholeJson(rule.json));
    if (!distinct.insert(rule.json).second) continue;  // a rule given twice is one
    exceptions += rule.exception;
    important += rule.important;
    hiding += rule.hiding;
    FUZZ_CHECK(rule.exception + rule.important + rule.hiding <= 1);
  }
  const size_t max = 3 + size % 5;
  const std::vector<std::string> filters = FilterJson(c, max);
  if (exceptions + important + 1 >= max) {
    FUZZ_CHECK(filters.empty());
    return 0;
  }
  FUZZ_CHECK(!filters.empty());
  size_t total = 0;
  for (const std::string& json : filters) {
    FUZZ_CHECK(WholeJson(json));
    FUZZ_CHECK(RulesIn(json) <= max);
    total += RulesIn(json);
  }
  // Every network filter has the exceptions and the rule for the tab's own document; the
  // element hiding's filters follow them.
  const size_t hidingFilters = (hiding + max - 1) / max;
  FUZZ_CHECK(filters.size() > hidingFilters);
  const size_t network = filters.size() - hidingFilters;
  FUZZ_CHECK(total == distinct.size() + (network - 1) * exceptions + network);
  return 0;
}
