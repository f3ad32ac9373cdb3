// Start-up: the first browse box, the command line's three forms, the proxy and the ini values.
#include "app/CommandLine.h"
#include "tests/support/ProgramFixture.h"

namespace kivo::test {
namespace {

class CommandLineTest : public ProgramTest {
 protected:
  std::string Offer() { return Ini("Collection.ini", "收藏夹配置", "收藏确认"); }
  bool Wrote(const std::string& prefix) {
    for (const std::string& l : fake.log)
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

TEST(ProxyListTextTest, SameHostAndPortForTheFourSchemes) {
  EXPECT_EQ(ProxyListText("127.0.0.1", "8080"),
            "ftp= 127.0.0.1:8080;http= 127.0.0.1:8080;https= 127.0.0.1:8080;socks= 127.0.0.1:8080");
  EXPECT_EQ(ProxyListText("h", ""), "ftp= h:;http= h:;https= h:;socks= h:");
}

TEST_F(CommandLineTest, NoArgumentsOpensTheStartPageMaximised) {
  fake.IniWrite(fake.runDirectory + "/Set save.ini", "网址配置", "主页", "saved.home");
  Start();
  ASSERT_EQ(program.globals.BrowserList.Length(), 1);
  EXPECT_EQ(program.globals.BrowserList.Element(1), Ref("超文本浏览框1"));
  EXPECT_EQ(Main("超文本浏览框1").address, "about:Tabs");
  EXPECT_EQ(Main("编辑框1").text, "about:Tabs");
  EXPECT_TRUE(fake.maximized);
  EXPECT_EQ(Offer(), "about:Tabs");
  EXPECT_EQ(Ini("Set save.ini", "网址配置", "主页"), "saved.home");  // the home page survives
  EXPECT_TRUE(program.globals.ProxyCaption.empty());
  EXPECT_TRUE(fake.proxyList.empty());
}

TEST_F(CommandLineTest, AddressFormOpensItAndTouchesNothingElse) {
  const std::pair<std::string, std::string> cases[] = {
      {"http://127.0.0.1:8000/", "http://127.0.0.1:8000/"},
      {"https://a.example/x", "https://a.example/x"},
      {"httpfoo", "http://httpfoo"}};  // begins with "http": an address, completed on the way
  for (const auto& [address, loaded] : cases) {
    FakePlatform other;
    Program p(other);
    BindAllWindows(p);
    other.arguments = {address, "ignored", "also ignored"};
    other.Start("MainWindow");
    EXPECT_EQ(other.Main("超文本浏览框1").address, loaded);
    EXPECT_FALSE(other.maximized) << address;
    EXPECT_TRUE(other.ini.empty()) << address;
    EXPECT_TRUE(p.globals.ProxyCaption.empty());
    EXPECT_EQ(other.focused, other.MainRef("超文本浏览框1"));
  }
}

TEST_F(CommandLineTest, ProxyFormInstallsTheProxyBeforeTheFirstPage) {
  Start({"127.0.0.1:3128", "www.example.com", "third"});
  EXPECT_EQ(program.globals.ProxyCaption, "127.0.0.1:3128");
  EXPECT_EQ(fake.proxyList,
            "ftp= 127.0.0.1:3128;http= 127.0.0.1:3128;https= 127.0.0.1:3128;socks= 127.0.0.1:3128");
  EXPECT_EQ(Main("超文本浏览框1").address, "http://www.example.com");
  EXPECT_TRUE(fake.maximized);
  EXPECT_EQ(Offer(), "http://www.example.com");
  EXPECT_FALSE(Wrote("IniWrite 主页"));
  // The proxy comes first, then the page.
  auto at = [&](const std::string& prefix) {
    for (size_t i = 0; i < fake.log.size(); ++i)
      if (fake.log[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
  };
  EXPECT_LT(at("SetProcessProxy"), at("SetAddress"));
}

TEST_F(CommandLineTest, CapitalHttpIsAProxyHost) {
  Start({"HTTP://proxy.example:81/", "about:Tabs"});
  EXPECT_EQ(program.globals.ProxyCaption, "HTTP://proxy.example:81/");
  EXPECT_EQ(fake.proxyList, ProxyListText("HTTP", "//proxy.example"));  // first two pieces
  EXPECT_EQ(Main("超文本浏览框1").address, "about:Tabs");
}

TEST_F(CommandLineTest, ProxyWithoutColonIsIgnoredAndSaysWhy) {
  for (const char* proxy : {"localhost", ""}) {
    FakePlatform other;
    Program p(other);
    BindAllWindows(p);
    other.arguments = {proxy, "http://127.0.0.1/a"};
    other.Start("MainWindow");
    EXPECT_TRUE(p.globals.ProxyCaption.empty()) << proxy;
    EXPECT_TRUE(other.proxyList.empty());
    ASSERT_EQ(other.errors.size(), 1u);
    EXPECT_EQ(other.Main("超文本浏览框1").address, "http://127.0.0.1/a");
    EXPECT_TRUE(other.maximized);
  }
}

TEST_F(CommandLineTest, ProxyWithoutAddressOpensTheStartPage) {
  Start({"127.0.0.1:3128"});
  EXPECT_EQ(program.globals.ProxyCaption, "127.0.0.1:3128");
  EXPECT_FALSE(fake.proxyList.empty());
  EXPECT_EQ(Main("超文本浏览框1").address, "about:Tabs");
  EXPECT_EQ(Offer(), "about:Tabs");
  EXPECT_TRUE(fake.maximized);
}

}  // namespace
}  // namespace kivo::test
