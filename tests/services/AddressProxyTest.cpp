// The two pure parts of the services: completing addresses and reading the proxy list.
#include <gtest/gtest.h>

#include "platform/Address.h"
#include "platform/gtk/net/ProxyList.h"

namespace kivo {
namespace {

// One row of the table below. The name becomes the suffix of the generated test's name, so it has
// to be unique in the table and made of letters, digits or underscores only, which is what
// GoogleTest accepts there.
struct AddressCase {
  const char* name;
  std::string typed;
  std::string loaded;
};

// Carries no state of its own. Its name ties the TEST_P body to the table, so a rename has to
// reach all three places.
class CompleteAddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(CompleteAddressTest, GivesTheLoadableAddress) {
  EXPECT_EQ(CompleteAddress(GetParam().typed), GetParam().loaded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompleteAddressTest,
    testing::Values(
        AddressCase{"Empty", "", ""}, AddressCase{"OnlySpaces", "   ", ""},
        AddressCase{"BareHost", "www.example.com", "http://www.example.com"},
        AddressCase{"BareHostWithPath", "www.example.com/a/b?c=1",
                    "http://www.example.com/a/b?c=1"},
        AddressCase{"HostAndPortLooksLikeScheme", "localhost:8080", "http://localhost:8080"},
        AddressCase{"HostPortPath", "localhost:8080/x", "http://localhost:8080/x"},
        AddressCase{"IpPortPath", "127.0.0.1:18090/t.html", "http://127.0.0.1:18090/t.html"},
        AddressCase{"Ipv6HostPort", "[::1]:8080/x", "http://[::1]:8080/x"},
        AddressCase{"SurroundingSpacesGo", "  www.example.com \r\n", "http://www.example.com"},
        AddressCase{"Http", "http://example.com/", "http://example.com/"},
        AddressCase{"HttpUpperCase", "HTTP://WWW.Example.COM/A", "HTTP://WWW.Example.COM/A"},
        AddressCase{"Https", "https://example.com:444/x", "https://example.com:444/x"},
        AddressCase{"File", "file:///tmp/a.html", "file:///tmp/a.html"},
        AddressCase{"AboutTabs", "about:Tabs", "about:Tabs"},
        AddressCase{"AboutBlank", "about:blank", "about:blank"},
        AddressCase{"Data", "data:text/html,<b>x</b>", "data:text/html,<b>x</b>"},
        AddressCase{"Ftp", "ftp://ftp.example.com/f", "ftp://ftp.example.com/f"},
        AddressCase{"Javascript", "javascript:alert(1)", "javascript:alert(1)"},
        AddressCase{"Mailto", "mailto:someone@example.com", "mailto:someone@example.com"},
        AddressCase{"Blob", "blob:http://example.com/123", "blob:http://example.com/123"},
        AddressCase{"OtherSchemeWithSlashes", "ws://example.com/s", "ws://example.com/s"},
        AddressCase{"SchemeRelative", "//example.com/x", "http://example.com/x"},
        AddressCase{"ChineseHost", "例子.中国/首页", "http://例子.中国/首页"},
        AddressCase{"DigitFirstIsNoScheme", "1http:x", "http://1http:x"}),
    [](const testing::TestParamInfo<AddressCase>& p) { return std::string(p.param.name); });

TEST(CompleteAddress, HugeAndControlTextStaysWhole) {
  std::string huge(100000, 'a');
  EXPECT_EQ(CompleteAddress(huge), "http://" + huge);
  // The control characters before the colon cannot belong to a scheme, so the text is completed
  // like a host. In the literal, the colon also ends the \x02 escape; a hex digit in its place
  // would be read as part of it.
  EXPECT_EQ(CompleteAddress("a\x01\x02:b"), "http://a\x01\x02:b");
}

// Here entries is the whole expected map, keyed by lower-case scheme.
struct ProxyCase {
  const char* name;
  std::string list;
  std::map<std::string, std::string> entries;
};

class ProxyParseTest : public testing::TestWithParam<ProxyCase> {};

TEST_P(ProxyParseTest, KeepsTheUsableEntries) {
  // Comparing whole maps makes a surplus entry fail just like a missing one, so {} in a row means
  // that nothing of the list was kept.
  EXPECT_EQ(ProxyList::Parse(GetParam().list).byScheme, GetParam().entries);
}

// An entry without a scheme stands for ftp, http and https but not socks, and it does not replace
// a named one: "http=n:1;p:8080" keeps n:1 for http and gives p:8080 to the other two. Unusable
// entries are dropped without an error, as with ports 0 and 65536. An IPv6 host needs its
// brackets, since in "::1:3128" nothing marks where the port begins.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProxyParseTest,
    testing::Values(
        ProxyCase{"CommandLineForm",
                  "ftp= 10.0.0.1:21;http= 10.0.0.2:80;https= 10.0.0.3:443;socks= 10.0.0.4:1080",
                  {{"ftp", "10.0.0.1:21"},
                   {"http", "10.0.0.2:80"},
                   {"https", "10.0.0.3:443"},
                   {"socks", "10.0.0.4:1080"}}},
        ProxyCase{"NoSpaces", "http=p:1;https=p:2", {{"http", "p:1"}, {"https", "p:2"}}},
        ProxyCase{"SpacesEverywhere",
                  "  HTTP  =  p:1  ; socks =\tq:2 ",
                  {{"http", "p:1"}, {"socks", "q:2"}}},
        ProxyCase{"BareEntryServesWebSchemes",
                  "p:8080",
                  {{"ftp", "p:8080"}, {"http", "p:8080"}, {"https", "p:8080"}}},
        ProxyCase{"NamedEntryBeatsBareOne",
                  "http=n:1;p:8080",
                  {{"ftp", "p:8080"}, {"http", "n:1"}, {"https", "p:8080"}}},
        ProxyCase{"ValueWrittenAsUri", "http=http://p:1/", {{"http", "p:1"}}},
        ProxyCase{"HostWithoutPort", "http=proxy.lan", {}},
        ProxyCase{"Ipv6", "http=[::1]:3128", {{"http", "[::1]:3128"}}},
        ProxyCase{"Ipv6WithoutBrackets", "http=::1:3128", {}}, ProxyCase{"Empty", "", {}},
        ProxyCase{"OnlySeparators", ";; ;", {}}, ProxyCase{"EmptyValue", "http=;https= ", {}},
        ProxyCase{"UnknownScheme", "gopher=p:70", {}},
        ProxyCase{"PortOutOfRange", "http=p:65536;https=p:0", {}},
        ProxyCase{"PortNotNumber", "http=p:x", {}}, ProxyCase{"SpaceInsideValue", "http=p :1", {}},
        ProxyCase{"MissingHost", "http=:8080", {}},
        ProxyCase{"LaterEntryWins", "http=a:1;http=b:2", {{"http", "b:2"}}}),
    [](const testing::TestParamInfo<ProxyCase>& p) { return std::string(p.param.name); });

TEST(ProxyUriFor, OwnEntryThenSocksThenDirect) {
  // Four different hosts, so each answer below shows which entry it came from.
  ProxyList all = ProxyList::Parse("ftp= f:1;http= h:2;https= s:3;socks= k:4");
  EXPECT_EQ(all.UriFor("http"), "http://h:2");
  EXPECT_EQ(all.UriFor("HTTPS"), "http://s:3");
  EXPECT_EQ(all.UriFor("ftp"), "http://f:1");
  // With no entry of its own, a scheme falls to the socks one. In socks5h, as curl uses it, the h
  // leaves resolving host names to the proxy.
  EXPECT_EQ(all.UriFor("gopher"), "socks5h://k:4");
  EXPECT_EQ(all.UriFor("socks"), "socks5h://k:4");
  EXPECT_EQ(all.UriFor(""), "socks5h://k:4");

  // Without a socks entry there is nothing to fall back on, and the answer is "", meaning no
  // proxy.
  ProxyList webOnly = ProxyList::Parse("http= h:2");
  EXPECT_EQ(webOnly.UriFor("http"), "http://h:2");
  EXPECT_EQ(webOnly.UriFor("https"), "");  // each scheme needs its own entry
  EXPECT_EQ(webOnly.UriFor("gopher"), "");

  ProxyList socksOnly = ProxyList::Parse("socks= k:4");
  EXPECT_EQ(socksOnly.UriFor("http"), "socks5h://k:4");
  EXPECT_EQ(socksOnly.UriFor("https"), "socks5h://k:4");

  // A bare word has no port, so it is dropped like "proxy.lan" in the table and the list ends up
  // empty.
  ProxyList none = ProxyList::Parse("garbage");
  EXPECT_TRUE(none.Empty());
  EXPECT_EQ(none.UriFor("http"), "");
}

}  // namespace
}  // namespace kivo
