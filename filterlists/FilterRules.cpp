// Lines of a filter list read into content-blocker rules: network rules with their options,
// element hiding with its domains; the rest skipped and counted by kind.
#include "filterlists/FilterRules.h"

#include <algorithm>
#include <set>

namespace kivo::filterlists {

namespace {

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Changes ASCII letters only, whatever the locale; the bytes of other characters pass through as
// they are.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Empty parts are kept, so "a,,b" gives "a", "" and "b", and an empty text gives one empty part.
// Callers deal with the empty ones.
std::vector<std::string> Split(const std::string& s, char by) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = s.find(by, start)) != std::string::npos; start = at + 1)
    parts.push_back(s.substr(start, at - start));
  parts.push_back(s.substr(start));
  return parts;
}

// A domain WebKit can match: lower-case ASCII letters, digits, dots and dashes (no entity
// such as "example.*", no regular expression).
bool PlainDomain(const std::string& d) {
  if (d.empty()) return false;
  for (char c : d)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-')) return false;
  return true;
}

// Domains of a rule: those it applies on and those it does not. false when a named domain
// is none WebKit can match and none is left to apply on.
struct Domains {
  std::vector<std::string> on, off;
};
// A leading '~' sends a name to off, otherwise it goes to on. "example.*,example.com" keeps
// example.com and succeeds; "example.*" by itself fails, because an empty on list reads as
// everywhere and would widen the rule.
bool ReadDomains(const std::string& list, char by, Domains& out) {
  bool dropped = false;
  for (std::string d : Split(list, by)) {
    d = Lower(Trim(d));
    if (d.empty()) continue;
    const bool off = d[0] == '~';
    if (off) d.erase(0, 1);
    if (!PlainDomain(d)) {
      dropped = dropped || !off;
      continue;
    }
    (off ? out.off : out.on).push_back(d);
  }
  return !(dropped && out.on.empty());
}

std::string JsonList(const std::vector<std::string>& items, const char* prefix = "") {
  std::string out = "[";
  for (const std::string& item : items) {
    if (out.size() > 1) out += ",";
    out += JsonString(prefix + item);
  }
  return out + "]";
}

// The trigger's domains: WebKit takes if-domain or unless-domain, not both; the domains applied
// on win. "*" makes each reach its sub-domains too, as the lists mean.
std::string DomainTrigger(const Domains& d) {
  // The text starts with a comma because it is put right behind the url-filter entry of an open
  // trigger: a.com in on gives ,"if-domain":["*a.com"].
  if (!d.on.empty()) return ",\"if-domain\":" + JsonList(d.on, "*");
  if (!d.off.empty()) return ",\"unless-domain\":" + JsonList(d.off, "*");
  return "";
}

// Selectors only a script can apply (the lists' procedural and scripted forms).
bool Procedural(const std::string& selector) {
  // Found anywhere in the selector, not only at its end. The entries without a parenthesis catch
  // whole families: ":matches-css" also finds ":matches-css-before(".
  static const char* const kOperators[] = {
      ":has-text(",     ":-abp-",         ":xpath(",           ":matches-css",   ":upward(",
      ":remove(",       ":style(",        ":min-text-length(", ":watch-attr(",   ":others(",
      ":matches-path(", ":matches-attr(", ":matches-media(",   ":matches-prop(", ":nth-ancestor(",
      ":spath(",        ":if(",           ":if-not(",          ":contains(",     ":has(",
      ":remove-attr(",  ":remove-class("};
  for (const char* op : kOperators)
    if (selector.find(op) != std::string::npos) return true;
  return false;
}

// The lists' request types and WebKit's resource types for them.
const std::map<std::string, std::string>& TypeNames() {
  // Several names may share one WebKit type, so excluding one excludes its kin: ~websocket leaves
  // out all of "raw", xmlhttprequest included.
  static const std::map<std::string, std::string> names = {
      {"script", "script"},   {"image", "image"},        {"stylesheet", "style-sheet"},
      {"css", "style-sheet"}, {"xmlhttprequest", "raw"}, {"xhr", "raw"},
      {"media", "media"},     {"font", "font"},          {"popup", "popup"},
      {"ping", "ping"},       {"websocket", "raw"},      {"subdocument", "frame"},
      {"frame", "frame"}};
  return names;
}

}  // namespace

void Converter::Skip(const std::string& kind) {
  ++out_.skipped[kind];
}

void Converter::AddList(const std::string& text) {
  for (const std::string& line : Split(text, '\n')) AddLine(line);
}

void Converter::AddLine(const std::string& raw) {
  const std::string line = Trim(raw);
  if (line.empty() || line[0] == '!' || line[0] == '[') return;
  // Element hiding and its kin: domains, a marker, a selector.
  static const char* const kMarkers[] = {"#@?#", "#@$#", "#@%#", "#@#", "#?#", "#$#", "#%#", "##"};
  size_t at = std::string::npos;
  std::string marker;
  // The leftmost marker splits the line, so one inside the selector does no harm: in
  // example.com##a[href="#@#"] the "##" at 11 wins over the later "#@#".
  for (const char* m : kMarkers) {
    const size_t found = line.find(m);
    if (found != std::string::npos && (found < at || (found == at && marker.size() < 3))) {
      at = found;
      marker = m;
    }
  }
  // A marker counts only when no character of a network pattern stands before it. In
  // "||example.com/page##x" the '|' at 0 comes first, so the line goes to AddNetwork; with none of
  // these characters the search gives npos, which passes.
  if (at != std::string::npos && line.find_first_of("/|^$", 0) >= at) {
    const std::string domains = line.substr(0, at),
                      selector = Trim(line.substr(at + marker.size()));
    if (marker == "#%#" || marker == "#@%#" || selector.rfind("+js(", 0) == 0)
      return Skip("scriptlet");
    if (marker == "#$#" || marker == "#@$#") return Skip("style");
    if (selector.rfind("^", 0) == 0) return Skip("html");
    if (marker == "#?#" || marker == "#@?#" || Procedural(selector)) return Skip("procedural");
    if (selector.empty()) return Skip("empty");
    return AddHiding(domains, selector, marker == "#@#");
  }
  AddNetwork(line);
}

// Nothing becomes a rule here: hiding lines are gathered by selector and their exceptions apart,
// and Finish joins them. An exception may therefore come before or after the line it lifts, or
// from another list.
void Converter::AddHiding(const std::string& domainList, const std::string& selector,
                          bool exception) {
  Domains d;
  if (!ReadDomains(domainList, ',', d)) return Skip("domain");
  if (!exception && d.on.empty() && !genericHiding_) return Skip("generic hiding");
  ++out_.converted;
  if (exception) {
    if (d.on.empty())
      genericHidingExceptions_.push_back(selector);
    else
      for (const std::string& on : d.on) hidingExceptions_[selector].push_back(on);
    return;
  }
  auto [it, added] = hiding_.try_emplace(selector);
  Hiding& h = it->second;
  // Only the first line with a selector takes a number; later ones join its entry and keep that
  // place in the output.
  if (added) h.order = hidingOrder_++;
  if (d.on.empty()) {
    // Everywhere, but where a rule for the same selector says not.
    h.exceptDomains.insert(h.exceptDomains.end(), d.off.begin(), d.off.end());
    // Once set, Finish no longer looks at domains: a rule for everywhere covers the single sites
    // already.
    h.generic = true;
  } else {
    h.domains.insert(h.domains.end(), d.on.begin(), d.on.end());
  }
}

Conversion Converter::Finish() {
  // A selector excepted without a domain is dropped altogether, for the rules naming domains too.
  std::set<std::string> lifted(genericHidingExceptions_.begin(), genericHidingExceptions_.end());
  std::vector<std::pair<size_t, const std::string*>> order;
  for (const auto& [selector, h] : hiding_) order.emplace_back(h.order, &selector);
  // Brings back the order in which the selectors first appeared. The numbers are all different, so
  // the pointers never decide the comparison.
  std::sort(order.begin(), order.end());
  for (const auto& [unused, selector] : order) {
    if (lifted.count(*selector)) continue;
    const Hiding& h = hiding_[*selector];
    const std::vector<std::string>& except = hidingExceptions_[*selector];
    Domains d;
    if (h.generic) {
      d.off = h.exceptDomains;
      // "~a.com##.ad" and "b.com#@#.ad" together give one rule with unless-domain a.com and b.com.
      d.off.insert(d.off.end(), except.begin(), except.end());
    } else {
      for (const std::string& on : h.domains)
        if (std::find(except.begin(), except.end(), on) == except.end()) d.on.push_back(on);
      // With every domain excepted the rule must go: written without domains, its trigger would
      // hide the selector on all pages.
      if (d.on.empty()) continue;
    }
    Rule rule;
    rule.json =
        "{\"trigger\":{\"url-filter\":\".*\"" + DomainTrigger(d) +
        "},\"action\":{\"type\":\"css-display-none\",\"selector\":" + JsonString(*selector) + "}}";
    rule.hiding = true;
    out_.rules.push_back(rule);
  }
  // Taken out before the reset below, which empties the gathered selectors, exceptions and counts
  // so that the next conversion starts afresh. Only the choice on generic hiding is carried over.
  Conversion done = std::move(out_);
  const bool genericHiding = genericHiding_;
  *this = Converter();
  genericHiding_ = genericHiding;
  return done;
}

void Converter::AddNetwork(const std::string& line) {
  std::string pattern = line;
  const bool exception = pattern.rfind("@@", 0) == 0;
  if (exception) pattern.erase(0, 2);
  // Options follow the last '$' when a letter, '~' or '_' starts them ("/ad$/" is a pattern).
  std::string options;
  const size_t dollar = pattern.rfind('$');
  if (dollar != std::string::npos && dollar + 1 < pattern.size()) {
    const char c = pattern[dollar + 1];
    // The digits let in "1p" and "3p", the short names of first-party and third-party.
    if ((c >= 'a' && c <= 'z') || c == '~' || c == '_' || c == '1' || c == '3') {
      options = pattern.substr(dollar + 1);
      pattern.erase(dollar);
    }
  }
  std::set<std::string> types, notTypes;
  std::string loadType;
  bool caseSensitive = false, important = false;
  Domains domains;
  // An option not handled here gives up the whole line before anything is counted or added, since
  // a rule without it would mean something else. Negation turns the party options round:
  // ~third-party is first-party.
  for (const std::string& raw :
       options.empty() ? std::vector<std::string>{} : Split(options, ',')) {
    std::string option = Lower(Trim(raw));
    const bool negated = !option.empty() && option[0] == '~';
    if (negated) option.erase(0, 1);
    const size_t eq = option.find('=');
    const std::string name = option.substr(0, eq);
    if (name == "third-party" || name == "3p")
      loadType = negated ? "first-party" : "third-party";
    else if (name == "first-party" || name == "1p")
      loadType = negated ? "third-party" : "first-party";
    else if (TypeNames().count(name))
      (negated ? notTypes : types).insert(TypeNames().at(name));
    else if (name == "domain" && eq != std::string::npos && !negated) {
      if (!ReadDomains(option.substr(eq + 1), '|', domains)) return Skip("domain");
    } else if (name == "match-case")
      caseSensitive = true;
    else if (name == "important")
      important = true;
    else if (name == "redirect" || name == "redirect-rule" || name == "rewrite")
      return Skip("$redirect");
    else
      return Skip("$" + name);
  }
  // A type left out (~image) means every other type a page's parts load.
  if (types.empty() && !notTypes.empty()) {
    // Used only when no type is asked for by name: "~image" gives the other seven, while
    // "script,~image" stays script alone.
    for (const char* t :
         {"script", "image", "style-sheet", "raw", "font", "media", "ping", "frame"})
      if (!notTypes.count(t)) types.insert(t);
    // An empty set would be written without a resource-type and so match every type, the opposite
    // of excluding them all.
    if (types.empty()) return Skip("types");
  }
  std::vector<std::string> filters;
  if (pattern.size() >= 2 && pattern.front() == '/' && pattern.back() == '/') {
    // The slashes are taken off first. "//" leaves an empty expression, which UrlFilterAccepts
    // refuses.
    filters = {pattern.substr(1, pattern.size() - 2)};
    if (!UrlFilterAccepts(filters[0])) return Skip("regex");
  } else {
    // May give two filters for one line: "||example.com^" yields one for the host and one for its
    // servers a label below. Each becomes rules of its own, though the line counts once as
    // converted.
    filters = PatternToUrlFilters(pattern);
    if (filters.empty()) return Skip("pattern");
  }
  ++out_.converted;
  // The part all rules of the line share: the rest of the trigger, its closing brace and the
  // action. The resource types go in between common and tail, while the trigger is still open.
  std::string tail;
  if (!loadType.empty()) tail += ",\"load-type\":[\"" + loadType + "\"]";
  tail += DomainTrigger(domains);
  tail += std::string("},\"action\":{\"type\":\"") +
          (exception ? "ignore-previous-rules" : "block") + "\"}}";
  // A frame is a document loaded into a page: WebKit says so by the load's context.
  const bool frame = types.erase("frame") > 0;
  std::vector<std::string> other(types.begin(), types.end());
  for (const std::string& filter : filters) {
    std::string common = "{\"trigger\":{\"url-filter\":" + JsonString(filter);
    if (caseSensitive) common += ",\"url-filter-is-case-sensitive\":true";
    Rule rule;
    rule.exception = exception;
    // An exception is never important: FilterJson puts important blocks behind the exceptions,
    // where ignore-previous-rules cannot lift them.
    rule.important = important && !exception;
    // No types at all gives one rule without resource-type; "subdocument" alone gives only the
    // frame rule below; "script,subdocument" gives both.
    if (!other.empty() || !frame) {
      rule.json = common + (other.empty() ? "" : ",\"resource-type\":" + JsonList(other)) + tail;
      out_.rules.push_back(rule);
    }
    if (frame) {
      rule.json =
          common + ",\"resource-type\":[\"document\"],\"load-context\":[\"child-frame\"]" + tail;
      out_.rules.push_back(rule);
    }
  }
}

}  // namespace kivo::filterlists
