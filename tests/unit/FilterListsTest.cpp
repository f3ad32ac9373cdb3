// The filter lists' converter: each rule form and option as the content-blocker rule it gives,
// the exceptions, the forms it skips, and the split into filters within WebKit's limit.
#include <gtest/gtest.h>

#include <regex>

#include "filterlists/FilterRules.h"

namespace {

using namespace kivo::filterlists;

// Turns filter-list text into content-blocker rules and compares the resulting JSON. A list goes
// through Converter, which takes the text with AddList and gives at Finish the rules, the number
// of lines converted and the lines skipped by kind; FilterJson then packs the rules into filters
// of a limited size. PatternToUrlFilters and UrlFilterAccepts are also tested directly, the first
// by running its output as regular expressions on addresses. Lines and rules are counted apart:
// one line can give two rules, and several lines can give one or none.
Conversion Convert(const std::string& list) {
  Converter converter;
  converter.AddList(list);
  return converter.Finish();
}

// For lines that give exactly one rule; a two-label host anchor gives two and would fail here. The
// checks are EXPECT because ASSERT cannot be used in a function that returns a value, so the empty
// case needs its own answer before rules[0] is read.
std::string OnlyRule(const std::string& line) {
  const Conversion c = Convert(line);
  EXPECT_EQ(c.rules.size(), 1u) << line;
  EXPECT_TRUE(c.skipped.empty()) << line;
  return c.rules.empty() ? "" : c.rules[0].json;
}

TEST(FilterRules, EachNetworkFormAndOptionGivesItsTrigger) {
  const struct {
    const char* line;
    const char* json;
  } cases[] = {
      {"|https://t.example/x|",
       R"({"trigger":{"url-filter":"^https://t\\.example/x$"},"action":{"type":"block"}})"},
      {"/banner/*/ad_", R"({"trigger":{"url-filter":"/banner/.*/ad_"},"action":{"type":"block"}})"},
      {"*&ad=*", R"({"trigger":{"url-filter":"&ad="},"action":{"type":"block"}})"},
      {"$third-party",
       R"({"trigger":{"url-filter":".*","load-type":["third-party"]},"action":{"type":"block"}})"},
      {"/pix.$~third-party",
       R"({"trigger":{"url-filter":"/pix\\.","load-type":["first-party"]},"action":{"type":"block"}})"},
      {"/a.js$script,image",
       R"({"trigger":{"url-filter":"/a\\.js","resource-type":["image","script"]},"action":{"type":"block"}})"},
      {"/s$stylesheet,xmlhttprequest,media,font,popup",
       R"({"trigger":{"url-filter":"/s","resource-type":["font","media","popup","raw","style-sheet"]},"action":{"type":"block"}})"},
      {"/f$subdocument",
       R"({"trigger":{"url-filter":"/f","resource-type":["document"],"load-context":["child-frame"]},"action":{"type":"block"}})"},
      {"/d$domain=a.example|b.example",
       R"({"trigger":{"url-filter":"/d","if-domain":["*a.example","*b.example"]},"action":{"type":"block"}})"},
      {"/d$domain=~a.example",
       R"({"trigger":{"url-filter":"/d","unless-domain":["*a.example"]},"action":{"type":"block"}})"},
      {"/Ad$match-case",
       R"({"trigger":{"url-filter":"/Ad","url-filter-is-case-sensitive":true},"action":{"type":"block"}})"},
      {"/^https?:\\/\\/[a-z]+\\.example\\/ad/$script",
       R"({"trigger":{"url-filter":"^https?:\\/\\/[a-z]+\\.example\\/ad","resource-type":["script"]},"action":{"type":"block"}})"},
      {"@@/cdn.js$script",
       R"({"trigger":{"url-filter":"/cdn\\.js","resource-type":["script"]},"action":{"type":"ignore-previous-rules"}})"},
  };
  for (const auto& c : cases) EXPECT_EQ(OnlyRule(c.line), c.json) << c.line;
}

TEST(FilterRules, AHostAnchorGivesTheDomainAndItsServersALabelBelow) {
  const Conversion domain = Convert("||ads.example^");
  // The second filter allows exactly one label in front, since [^./:]+ cannot cross a dot:
  // cdn.ads.example matches, a.b.ads.example matches neither. Both end in a class that must
  // consume a character which cannot continue the host, such as a slash or a port's colon.
  const std::vector<std::string> filters = {
      R"("^[^:]+://+ads\\.example[^a-z0-9_.%-]")",
      R"("^[^:]+://+[^./:]+\\.ads\\.example[^a-z0-9_.%-]")",
  };
  ASSERT_EQ(domain.rules.size(), filters.size());
  for (size_t i = 0; i < filters.size(); ++i)
    EXPECT_EQ(domain.rules[i].json,
              R"({"trigger":{"url-filter":)" + filters[i] + R"(},"action":{"type":"block"}})");
  // Counts lines of the list, not rules: one line gave both.
  EXPECT_EQ(domain.converted, 1u);
  // A host of more labels: itself alone.
  const Conversion host = Convert("@@||cdn.site.example^$script");
  ASSERT_EQ(host.rules.size(), 1u);
  EXPECT_TRUE(host.rules[0].exception);
  EXPECT_EQ(
      host.rules[0].json,
      R"({"trigger":{"url-filter":"^[^:]+://+cdn\\.site\\.example[^a-z0-9_.%-]","resource-type":["script"]},"action":{"type":"ignore-previous-rules"}})");
}

TEST(FilterRules, ASubdocumentBesideOtherTypesIsARuleOfItsOwn) {
  // The child-frame condition holds for a whole trigger, so in one shared rule it would also limit
  // the scripts to those loaded in frames. The line is therefore split in two, yet counts once as
  // converted.
  const Conversion c = Convert("/x$script,subdocument");
  ASSERT_EQ(c.rules.size(), 2u);
  EXPECT_NE(c.rules[0].json.find(R"("resource-type":["script"])"), std::string::npos);
  EXPECT_NE(c.rules[1].json.find(R"("load-context":["child-frame"])"), std::string::npos);
  EXPECT_EQ(c.converted, 1u);
}

TEST(FilterRules, ALeftOutTypeMeansEveryOtherType) {
  // Leaving out image and subdocument gives the six remaining types in a single rule. Popup is not
  // among them, though $popup can name it, so excluding types does not begin to block popups.
  const std::string json = OnlyRule("/x$~image,~subdocument");
  EXPECT_NE(json.find(R"("resource-type":["font","media","ping","raw","script","style-sheet"])"),
            std::string::npos)
      << json;
}

TEST(FilterRules, ThePatternsMatchTheAddressesTheListsMean) {
  const struct {
    const char* pattern;
    const char* address;
    bool matches;
  } cases[] = {
      {"||ads.example^", "https://ads.example/x.js", true},
      {"||ads.example^", "http://cdn.ads.example:8080/x", true},
      {"||ads.example^", "https://ads.example.org/x", false},
      {"||ads.example^", "https://badads.example/x", false},
      {"||ads.example^", "https://site.example/?u=https://ads.example/", false},
      {"||t.ads.example/p", "https://t.ads.example/p?q", true},
      {"||t.ads.example/p", "https://ads.example/p", false},
      {"|https://a.example/", "https://a.example/p", true},
      {"|https://a.example/", "http://x.example/?u=https://a.example/", false},
      {"/ad.js|", "http://x.example/ad.js", true},
      {"/ad.js|", "http://x.example/ad.js?x", false},
      {"/ad^", "http://x.example/ad?x", true},
      {"/ad^", "http://x.example/adx", false},
      {"a*b", "http://x.example/a--b", true},
      {"a.b", "http://x.example/axb", false},
  };
  for (const auto& c : cases) {
    bool matches = false;
    for (const std::string& filter : PatternToUrlFilters(c.pattern)) {
      ASSERT_TRUE(UrlFilterAccepts(filter)) << filter;
      // Search rather than a full match, as a url-filter may match anywhere unless anchored; icase
      // stands for WebKit's default of ignoring case when a rule does not ask otherwise.
      matches = matches || std::regex_search(c.address, std::regex(filter, std::regex::icase));
    }
    EXPECT_EQ(matches, c.matches) << c.pattern << " on " << c.address;
  }
}

TEST(FilterRules, RegularExpressionsOutsideWebKitsSubsetAreRefused) {
  // Anchors are accepted only at their own end, so "x^" and "a$b" fail while "(ab)+c$" below
  // passes. A backslash may escape punctuation but not form a class such as \d or \w, even inside
  // brackets. Alternation, counted repeats, lazy quantifiers, bytes beyond ASCII and the empty
  // expression are refused as well.
  for (const char* regex : {"^a|b", "a{2}", "\\d+", "\\bx", "(?:x)", "a(?=b)", "x^", "a$b", "[a",
                            "(a", "a)", "*a", "a+?", "caf\xc3\xa9", "[\\w]", ""})
    EXPECT_FALSE(UrlFilterAccepts(regex)) << regex;
  for (const char* regex : {"^https?://[^/]+/ad", "(ab)+c$", "\\.js\\?x", "[a-z0-9]*_ad"})
    EXPECT_TRUE(UrlFilterAccepts(regex)) << regex;
}

TEST(FilterRules, ElementHidingWithItsDomainsAndExceptions) {
  // Lines are gathered by selector before rules are made. For div.sponsor the exception takes
  // b.example out of the two named sites and leaves a.example. For .promo the excluded c.example
  // and the excepted d.example join in one unless-domain, even beside the line without domains. An
  // exception without domains removes .gone altogether.
  const Conversion c = Convert(
      "##.ad-banner\n"
      "a.example,b.example##div.sponsor\n"
      "b.example#@#div.sponsor\n"
      "~c.example##.promo\n"
      "##.promo\n"
      "d.example#@#.promo\n"
      "##.gone\n"
      "#@#.gone\n");
  const std::vector<std::string> expected = {
      R"({"trigger":{"url-filter":".*"},"action":{"type":"css-display-none","selector":".ad-banner"}})",
      R"({"trigger":{"url-filter":".*","if-domain":["*a.example"]},"action":{"type":"css-display-none","selector":"div.sponsor"}})",
      R"({"trigger":{"url-filter":".*","unless-domain":["*c.example","*d.example"]},"action":{"type":"css-display-none","selector":".promo"}})",
  };
  ASSERT_EQ(c.rules.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(c.rules[i].json, expected[i]);
  // All eight lines count, including the exceptions and the pair for .gone that leaves no rule.
  EXPECT_EQ(c.converted, 8u);
  EXPECT_TRUE(c.skipped.empty());
}

TEST(FilterRules, WithoutGenericHidingOnlyTheHidingForNamedSitesIsLeft) {
  Converter converter;
  converter.LeaveOutGenericHiding();
  // A line that names only excluded sites, like the one for .promo, still hides everywhere else
  // and so counts as generic along with "##.ad". The exception for b.example is counted as
  // converted although its selector has no rule left. The network rule comes first in the result
  // despite standing last in the list.
  converter.AddList("##.ad\n~a.example##.promo\nb.example##.sponsor\nb.example#@#.ad\n/x.js\n");
  const Conversion c = converter.Finish();
  ASSERT_EQ(c.rules.size(), 2u);
  EXPECT_NE(c.rules[0].json.find(R"("/x\\.js")"), std::string::npos);
  EXPECT_EQ(
      c.rules[1].json,
      R"({"trigger":{"url-filter":".*","if-domain":["*b.example"]},"action":{"type":"css-display-none","selector":".sponsor"}})");
  EXPECT_EQ(c.skipped, (std::map<std::string, size_t>{{"generic hiding", 2}}));
  EXPECT_EQ(c.converted, 3u);
}

TEST(FilterRules, WhatWebKitCannotSayIsSkippedAndCountedByKind) {
  // Comments, the header and blank lines are counted nowhere. Of the eleven other lines ten are
  // skipped and just "/ok.js" is converted. One unsupported option drops the whole line: the
  // $redirect rule is not kept as a plain script block, which would block more than the list
  // meant.
  const Conversion c = Convert(
      "! a comment\n[Adblock Plus 2.0]\n\n"
      "/\\d{3}ad/\n"
      "||a.example^$csp=script-src 'none'\n"
      "||b.example/ad.js$script,redirect=noop.js\n"
      "||c.example^$removeparam=utm\n"
      "example.com##+js(set-constant, x, 1)\n"
      "example.com##div:has-text(Sponsored)\n"
      "example.com#?#.ad:-abp-contains(x)\n"
      "/x$domain=example.*\n"
      "caf\xc3\xa9/ad\n"
      "@@||site.example^$document\n"
      "/ok.js\n");
  const std::map<std::string, size_t> expected = {
      {"regex", 1},      {"$csp", 1},   {"$redirect", 1}, {"$removeparam", 1}, {"scriptlet", 1},
      {"procedural", 2}, {"domain", 1}, {"pattern", 1},   {"$document", 1}};
  EXPECT_EQ(c.skipped, expected);
  EXPECT_EQ(c.converted, 1u);
  EXPECT_EQ(c.rules.size(), 1u);
}

// The rules of a filter, one a line.
std::vector<std::string> RulesOf(const std::string& json) {
  std::vector<std::string> rules;
  // Each rule ends in a newline, and text after the last one is ignored. The array's brackets stay
  // attached to the first and last lines, so the tests search within a line instead of comparing
  // it.
  for (size_t start = 0, end; (end = json.find('\n', start)) != std::string::npos; start = end + 1)
    rules.push_back(json.substr(start, end - start));
  return rules;
}

TEST(FilterRules, ExceptionsFollowTheBlocksInEveryFilterAndImportantOnesFollowThem) {
  std::string list;
  for (int i = 0; i < 7; ++i) list += "/block" + std::to_string(i) + "/\n";
  list += "@@/allow/\n/must/$important\n";
  // An exception acts only on earlier rules of its own filter, so it has to be repeated in each
  // one that holds blocks. Seven blocks at three a filter split as 3, 3 and 1.
  const std::vector<std::string> filters = FilterJson(Convert(list), 6);
  // Six rules a filter, three of them the exception, the important block and the page's own
  // document: three blocks each.
  ASSERT_EQ(filters.size(), 3u);
  for (const std::string& json : filters) {
    const std::vector<std::string> rules = RulesOf(json);
    ASSERT_FALSE(rules.empty());
    // Last, what lifts every block from the tab's own document.
    EXPECT_NE(rules.back().find(R"("load-context":["top-frame"])"), std::string::npos) << json;
    EXPECT_NE(rules.back().find(R"("resource-type":["document"])"), std::string::npos) << json;
    bool excepted = false;
    // The last line is left out because it lifts blocks too and could pass for the list's
    // exception.
    for (size_t i = 0; i + 1 < rules.size(); ++i) {
      if (rules[i].find("ignore-previous-rules") != std::string::npos) {
        excepted = true;
      } else if (excepted) {
        // Any other block after the exception would escape it; only the important one is meant to.
        EXPECT_NE(rules[i].find("must"), std::string::npos) << rules[i];
      }
    }
    EXPECT_TRUE(excepted) << json;
  }
  EXPECT_GT(filters[0].find("must"), filters[0].find("allow"));
  // A block works from whichever filter holds it, so the important one need not be repeated as the
  // exception is.
  EXPECT_EQ(filters[1].find("must"), std::string::npos);
  EXPECT_NE(filters[2].find("block6"), std::string::npos);
  // Two exceptions and the document rule fill all three places and leave none for a block, and the
  // result is no filter. An empty list, in contrast, still gives one filter with the document rule
  // alone.
  EXPECT_TRUE(FilterJson(Convert("@@/a\n@@/b\n"), 3).empty());
  EXPECT_EQ(FilterJson(Convert(""), 5),
            std::vector<std::string>{"[" + std::string(kTopDocument) + "]\n"});
}

TEST(FilterRules, ElementHidingSitsInFiltersOfItsOwnAndARuleGivenTwiceIsOne) {
  // Hiding is kept apart because an exception in the same filter would lift it along with the
  // blocks. Hiding filters carry neither exceptions nor the document rule, so their whole limit
  // goes to selectors.
  const std::vector<std::string> filters =
      FilterJson(Convert("##.ad\n/x.js\n@@/y.js\n/x.js\nexample.com##.sponsor\n##.promo\n"), 4);
  ASSERT_EQ(filters.size(), 2u);
  const std::vector<std::string> network = RulesOf(filters[0]), hiding = RulesOf(filters[1]);
  ASSERT_EQ(network.size(), 3u);  // /x.js once, the exception, the tab's own document
  EXPECT_NE(network[0].find(R"("/x\\.js")"), std::string::npos) << network[0];
  ASSERT_EQ(hiding.size(), 3u);
  for (const std::string& rule : hiding)
    EXPECT_NE(rule.find(R"("type":"css-display-none")"), std::string::npos) << rule;
  EXPECT_EQ(FilterJson(Convert("##.a\n##.b\n##.c\n"), 2).size(), 3u);  // one network, two hiding
}

TEST(FilterRules, JsonStringsEscapeQuotesBackslashesAndControls) {
  EXPECT_EQ(JsonString("a\"b\\c\x01"), R"("a\"b\\c\u0001")");
}

}  // namespace
