// Filter lists in the ad-blocking lists' syntax, turned into WebKit's content-blocker rules:
// network rules (block and exception) and element hiding. What the content-blocker format cannot
// say is skipped and counted by kind.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kivo::filterlists {

// One rule of the content-blocker format, its JSON written out ("{"trigger":…,"action":…}").
struct Rule {
  std::string json;
  bool exception = false;  // ignore-previous-rules: it must follow the rules it lifts
  bool important = false;  // a block no exception lifts: it follows the exceptions
  bool hiding = false;     // element hiding: in filters of its own, which no exception reaches
};

// What a list gave: the rules in the order they apply, the lines read as rules, and those
// skipped, by kind ("regex", "csp", "redirect", "removeparam", "scriptlet", "procedural", …).
struct Conversion {
  std::vector<Rule> rules;
  size_t converted = 0;
  std::map<std::string, size_t> skipped;
};

// Reads the lines of one list (comments, headers and blank lines are no rules) into out.
// Element-hiding exceptions (dom#@#sel) apply to the hiding rules of every list read into the
// same Conversion, so they are settled by Finish().
class Converter {
 public:
  // Without the element hiding that holds on every site (##sel with no domain, each one a
  // rule of the style sheet every page's process holds): skipped, counted as "generic hiding".
  void LeaveOutGenericHiding() { genericHiding_ = false; }
  void AddList(const std::string& text);
  void AddLine(const std::string& line);
  // The element-hiding rules, their exceptions applied; then the conversion is complete.
  Conversion Finish();

 private:
  void AddNetwork(const std::string& line);
  void AddHiding(const std::string& domains, const std::string& selector, bool exception);
  void Skip(const std::string& kind);

  struct Hiding {
    std::vector<std::string> domains;        // where it hides: none means everywhere
    std::vector<std::string> exceptDomains;  // where it does not
    bool generic = false;
    size_t order = 0;
  };
  Conversion out_;
  std::map<std::string, Hiding> hiding_;                              // by selector
  std::map<std::string, std::vector<std::string>> hidingExceptions_;  // selector → domains
  std::vector<std::string> genericHidingExceptions_;
  size_t hidingOrder_ = 0;
  bool genericHiding_ = true;
};

// The regular expressions WebKit's url-filter takes for a pattern of the lists' network syntax
// (| ends, * and ^): one, or for a || host anchor of a domain of two labels one for the domain
// and one for the servers a label below it; none when none can say it.
std::vector<std::string> PatternToUrlFilters(const std::string& pattern);

// Whether WebKit's url-filter subset takes the regular expression: ASCII, no alternatives,
// no counted repeats, no character classes by letter (\d, \w, \b …), no back references or
// look-arounds, ^ only first and $ only last.
bool UrlFilterAccepts(const std::string& regex);

// A string as a JSON string literal, quotes included.
std::string JsonString(const std::string& s);

}  // namespace kivo::filterlists

namespace kivo::filterlists {

// The largest number of rules WebKit takes in one content filter (its documented limit).
inline constexpr size_t kMaxRulesPerFilter = 50000;

// The last rule of every network filter: no block holds for the document of a tab itself.
inline constexpr char kTopDocument[] =
    R"({"trigger":{"url-filter":".*","resource-type":["document"],"load-context":["top-frame"]},)"
    R"("action":{"type":"ignore-previous-rules"}})";

// The rules as content filters of at most maxRules rules each, every one a JSON array: first
// the network filters, then the element hiding's. An exception lifts only rules of its own
// filter, so every network filter carries all the exceptions after its share of the blocks;
// the blocks no exception lifts come after them in the first; and last in each, a rule that
// lifts them all from the page's own document (kTopDocument), so an address the user goes to
// always loads. The element hiding sits apart, where that rule (which would also lift the
// hiding from every page) cannot reach it. None when the exceptions alone fill a filter.
std::vector<std::string> FilterJson(const Conversion& conversion,
                                    size_t maxRules = kMaxRulesPerFilter);

}  // namespace kivo::filterlists
