// Start-up: the first browse box, the command line's three forms, the proxy and the ini values.
#include "app/CommandLine.h"
#include "tests/support/ProgramFixture.h"
#include "ui/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw = ui::MainWindow;

// The tests set the arguments, start the program on the double and check what came of them: the
// boxes' addresses, the proxy list and caption, the ini entries, the error lines and whether the
// window was maximised. The first argument picks the form: an address or a local file opens
// directly, anything else is taken for a proxy with the address after it, and no argument gives
// the start page. Tests that try several command lines build a platform and program for each,
// since one start would colour the next.
class CommandLineTest : public ProgramTest {
 protected:
  std::string Offer() { return Ini("Collection.ini", "收藏夹配置", "收藏确认"); }
  bool Wrote(const std::string& prefix) {
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    for (const std::string& l : fake.log)
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

TEST(ProxyListTextTest, SameHostAndPortForTheFourSchemes) {
  EXPECT_EQ(ProxyListText("127.0.0.1", "8080"),
            "ftp= 127.0.0.1:8080;http= 127.0.0.1:8080;https= 127.0.0.1:8080;socks= 127.0.0.1:8080");
  // The text is put together without checking its parts: an empty port leaves a bare colon.
  // Refusing "host:" is up to the start, as a later test shows.
  EXPECT_EQ(ProxyListText("h", ""), "ftp= h:;http= h:;https= h:;socks= h:");
}

TEST_F(CommandLineTest, NoArgumentsOpensTheStartPageMaximised) {
  // Saved before the start, so that a start which wrote the start page over the home page would be
  // noticed.
  fake.ini.IniWrite(fake.runDirectory + "/Set save.ini", "网址配置", "主页", "saved.home");
  Start();
  ASSERT_EQ(program.globals.BrowserList.Length(), 1);
  // The list counts from 1, so element 1 is the box the window is built with.
  EXPECT_EQ(program.globals.BrowserList.Element(1), Ref(mw::超文本浏览框1));
  EXPECT_EQ(Main(mw::超文本浏览框1).address, "about:Tabs");
  EXPECT_EQ(Main(mw::编辑框1).text, "about:Tabs");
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
      {"httpfoo", "http://httpfoo"},  // begins with "http": an address, completed on the way
      // What a file manager hands over, and local files named by a path.
      {"file:///srv/页面.html", "file:///srv/页面.html"},
      {"file:relative", "file:relative"},
      {"/srv/page.html", "file:///srv/page.html"},
      {"page.html", "file:///home/kivo/page.html"}};
  for (const auto& [address, loaded] : cases) {
    FakePlatform other;
    other.localFiles = {"/srv/page.html", "/home/kivo/page.html"};
    Program p(other);
    BindAllWindows(p);
    other.arguments = {address, "ignored", "also ignored"};
    other.Start(mw::kName);
    EXPECT_EQ(other.Main(mw::超文本浏览框1).address, loaded);
    EXPECT_FALSE(other.maximized) << address;
    // Unlike the start page and the proxy form, this form stores no address to offer for the
    // favourites.
    EXPECT_TRUE(other.iniStore.empty()) << address;
    EXPECT_TRUE(p.globals.ProxyCaption.empty());
    EXPECT_EQ(other.focused, other.MainRef(mw::超文本浏览框1));
    EXPECT_TRUE(other.errors.empty()) << address;
  }
}

// The desktop's launcher hands every chosen file or link to one start.
TEST_F(CommandLineTest, FurtherAddressesOpenInTabsOfTheirOwn) {
  fake.localFiles = {"/srv/page.html"};
  // Of the five arguments, "not-a-file" and the empty one are skipped without a word. The other
  // three become elements 1 to 3 in the order given.
  Start({"http://127.0.0.1:8000/", "not-a-file", "/srv/page.html", "", "https://b.example/"});
  ASSERT_EQ(program.globals.BrowserList.Length(), 3);
  EXPECT_EQ(Main(mw::超文本浏览框1).address, "http://127.0.0.1:8000/");
  EXPECT_EQ(fake.Control(program.globals.BrowserList.Element(2)).address, "file:///srv/page.html");
  EXPECT_EQ(fake.Control(program.globals.BrowserList.Element(3)).address, "https://b.example/");
  EXPECT_EQ(fake.strips.TabCount(Ref(mw::高级选择夹1)),
            4);  // three pages and the trailing new-tab tab
  EXPECT_FALSE(fake.maximized);
  EXPECT_TRUE(fake.iniStore.empty());
  EXPECT_TRUE(fake.errors.empty());
}

TEST(CommandLineReplyTest, VersionAndHelpAnswerAndNothingElseDoes) {
  EXPECT_EQ(CommandLineReply("--version"), "KIVO浏览器M1 M1.2.55\n");
  const std::string help = CommandLineReply("--help");
  for (const char* part :
       {"用法：", "kivo ", "kivo 网址", "kivo 主机:端口 网址", "file:", "--version", "--help"})
    EXPECT_NE(help.find(part), std::string::npos) << part;
  // The whole argument has to match, capitals included; for anything else the reply is empty.
  for (const char* other : {"", "--Version", "-v", "--help=x", "http://a", "127.0.0.1:3128"})
    EXPECT_EQ(CommandLineReply(other), "") << other;
}

TEST_F(CommandLineTest, ProxyFormInstallsTheProxyBeforeTheFirstPage) {
  Start({"127.0.0.1:3128", "www.example.com", "third"});
  EXPECT_EQ(program.globals.ProxyCaption, "127.0.0.1:3128");
  EXPECT_EQ(fake.proxyList,
            "ftp= 127.0.0.1:3128;http= 127.0.0.1:3128;https= 127.0.0.1:3128;socks= 127.0.0.1:3128");
  EXPECT_EQ(Main(mw::超文本浏览框1).address, "http://www.example.com");
  EXPECT_TRUE(fake.maximized);
  EXPECT_EQ(Offer(), "http://www.example.com");
  // The address is stored as the favourites' offer only; the home page entry is not written.
  EXPECT_FALSE(Wrote("IniWrite 主页"));
  // The proxy comes first, then the page.
  auto at = [&](const std::string& prefix) {
    // Gives the position of the first log line with this prefix, or -1 if there is none.
    for (size_t i = 0; i < fake.log.size(); ++i)
      if (fake.log[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
  };
  EXPECT_LT(at("SetProcessProxy"), at("SetAddress"));
}

// A proxy that is not "host:port" is not installed and the caption does not claim it; one line
// on standard error says why, and the address still opens.
TEST_F(CommandLineTest, UnusableProxyIsIgnoredAndSaysWhy) {
  const std::pair<std::string, std::string> cases[] = {
      {"localhost", "缺少“:”和端口"},
      {"", "缺少“:”和端口"},
      {"missing.html", "缺少“:”和端口"},  // no such local file
      {"host:abc", "的端口“abc”不是 1 到 65535 之间的数字"},
      {"host:0", "的端口“0”不是"},
      {"host:99999", "的端口“99999”不是"},
      {"host:-1", "的端口“-1”不是"},
      {"host:", "缺少端口"},
      {":8080", "缺少主机名"},
      {"HTTP://x", "的端口“//x”不是"},  // capitals are no address: "HTTP" and "//x"
      {"代理:8080", "的主机名“代理”无效"},
      {"a b:8080", "的主机名“a b”无效"}};
  for (const auto& [proxy, why] : cases) {
    FakePlatform other;
    Program p(other);
    BindAllWindows(p);
    other.arguments = {proxy, "http://127.0.0.1/a"};
    other.Start(mw::kName);
    EXPECT_TRUE(p.globals.ProxyCaption.empty()) << proxy;
    EXPECT_TRUE(other.proxyList.empty()) << proxy;
    // Exactly one line is expected, and the test must stop here otherwise, because the next line
    // reads errors[0].
    ASSERT_EQ(other.errors.size(), 1u) << proxy;
    const std::string& line = other.errors[0];
    // Compared as a prefix, since some cases give only the beginning of the reason. For "host:0"
    // the line has to begin with the program's name, the proxy in quotes and then the complaint
    // about port “0”.
    EXPECT_EQ(line.rfind("KIVO浏览器M1：代理“" + proxy + "”" + why, 0), 0u) << proxy;
    EXPECT_NE(line.find("，已忽略，直接连接网络。"), std::string::npos) << proxy;
    EXPECT_EQ(other.Main(mw::超文本浏览框1).address, "http://127.0.0.1/a");
    EXPECT_TRUE(other.maximized);
    other.PageLoaded(other.MainRef(mw::超文本浏览框1), "http://127.0.0.1/a", "页");
    // With a proxy refused, the window's title is just the page's title and the program's name.
    EXPECT_EQ(other.windows.GetText(other.MainRef("")), "页 - KIVO浏览器M1") << proxy;
  }
}

TEST_F(CommandLineTest, UsableProxiesAreInstalledWithTheirOwnCaption) {
  // The ends of the port range, 1 and 65535, are both accepted. So are an underscore in the host,
  // a leading zero in the port and a third part after another colon, and the caption keeps the
  // argument exactly as typed.
  for (const char* proxy : {"proxy.example:1", "10.0.0.1:65535", "my_host-1:08080:extra"}) {
    FakePlatform other;
    Program p(other);
    BindAllWindows(p);
    other.arguments = {proxy, "http://127.0.0.1/a"};
    other.Start(mw::kName);
    EXPECT_EQ(p.globals.ProxyCaption, proxy);
    EXPECT_FALSE(other.proxyList.empty()) << proxy;
    EXPECT_TRUE(other.errors.empty()) << proxy;
  }
}

TEST_F(CommandLineTest, ProxyWithoutAddressOpensTheStartPage) {
  // With no second argument the start page takes the address's place: it is loaded, stored as the
  // offer and shown maximised, while the proxy is installed all the same.
  Start({"127.0.0.1:3128"});
  EXPECT_EQ(program.globals.ProxyCaption, "127.0.0.1:3128");
  EXPECT_FALSE(fake.proxyList.empty());
  EXPECT_EQ(Main(mw::超文本浏览框1).address, "about:Tabs");
  EXPECT_EQ(Offer(), "about:Tabs");
  EXPECT_TRUE(fake.maximized);
}

}  // namespace
}  // namespace kivo::test
