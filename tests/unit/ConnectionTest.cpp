// The connection's picture in the address bar: which picture and tooltip a page earns from
// the connection its box reports, that it follows the tab in front, and the note a click on
// it opens.
#include <gtest/gtest.h>

#include "tabs/TabSet.h"
#include "tests/support/ProgramFixture.h"

namespace kivo::test {
namespace {

constexpr std::int64_t kDay = 24 * 60 * 60;
// 2026-12-19 and 2027-01-18, at noon UTC: the same dates in every time zone but the farthest.
constexpr std::int64_t kFrom = 1797681600, kUntil = kFrom + 30 * kDay;

PageConnection Tls(const std::string& address, int errors = 0) {
  PageConnection c;
  c.address = address;
  c.host = "secure.example";
  c.encrypted = true;
  c.errors = errors;
  c.subject = "CN=secure.example";
  c.issuer = "CN=测试根证书,O=测试";
  c.validFrom = kFrom;
  c.validUntil = kUntil;
  return c;
}

PageConnection Plain(const std::string& address, bool ownPage = false) {
  PageConnection c;
  c.address = address;
  c.host = "plain.example";
  c.ownPage = ownPage;
  return c;
}

class ConnectionTest : public ProgramTest {
 protected:
  void SetUp() override { Start(); }
  ComponentRef Box(int k) { return program.globals.BrowserList.Element(k); }
  FakeControl& Bar() { return Main("编辑框1"); }
  void ClickIcon() { fake.Fire(Ref("编辑框1"), Event::IconClicked); }
};

// What each connection earns, as the box in front reports it.
TEST_F(ConnectionTest, EachConnectionEarnsItsPictureAndTooltip) {
  PageConnection ownCertificatePage = Tls("https://secure.example/");
  ownCertificatePage.ownPage = true;  // the page about a refused certificate, at its address
  PageConnection nothingYet = Plain("https://secure.example/");
  const struct {
    const char* what;
    PageConnection connection;
    EditIcon icon;
    std::string tooltip;
  } cases[] = {
      {"https, nothing wrong", Tls("https://secure.example/a"), EditIcon::Padlock, "连接是安全的"},
      {"the scheme in capitals", Tls("HTTPS://secure.example/"), EditIcon::Padlock, "连接是安全的"},
      {"a certificate let pass", Tls("https://secure.example/", kCertificateUnknownIssuer),
       EditIcon::Warning, "不安全：证书错误"},
      {"an expired one let pass", Tls("https://secure.example/", kCertificateExpired),
       EditIcon::Warning, "不安全：证书错误"},
      {"http", Plain("http://plain.example/"), EditIcon::OpenPadlock, "连接不安全"},
      {"http in capitals", Plain("HTTP://plain.example/"), EditIcon::OpenPadlock, "连接不安全"},
      {"our page about a refused certificate", ownCertificatePage, EditIcon::None, ""},
      {"our page about a failed http load", Plain("http://plain.example/", true), EditIcon::None,
       ""},
      {"https without a certificate known", nothingYet, EditIcon::None, ""},
      {"about:Tabs", Plain("about:Tabs"), EditIcon::None, ""},
      {"a file", Plain("file:///home/user/a.html"), EditIcon::None, ""},
      {"data", Plain("data:text/html,x"), EditIcon::None, ""},
      {"no page yet", Plain(""), EditIcon::None, ""},
      {"a host alone", Plain("https"), EditIcon::None, ""},
  };
  for (const auto& c : cases) {
    fake.PageComesIn(Box(1), c.connection);
    EXPECT_EQ(Bar().icon, c.icon) << c.what;
    EXPECT_EQ(Bar().iconTooltip, c.tooltip) << c.what;
  }
}

// The picture speaks of the tab in front: a page coming in behind it leaves it, and choosing
// a tab (one asleep too) shows that tab's.
TEST_F(ConnectionTest, ThePictureFollowsTheTabInFront) {
  fake.PageComesIn(Box(1), Tls("https://secure.example/"));
  CreatePageTab(program, 1, "http://plain.example/", false);
  fake.PageComesIn(Box(2), Plain("http://plain.example/"));
  EXPECT_EQ(Bar().icon, EditIcon::Padlock) << "a page behind";
  fake.ChooseTab(1);
  EXPECT_EQ(Bar().icon, EditIcon::OpenPadlock);
  EXPECT_EQ(Bar().iconTooltip, "连接不安全");
  fake.PageComesIn(Box(1), Tls("https://secure.example/", kCertificateBadIdentity));
  EXPECT_EQ(Bar().icon, EditIcon::OpenPadlock) << "the first tab, now behind";
  fake.ChooseTab(0);
  EXPECT_EQ(Bar().icon, EditIcon::Warning);
  fake.Control(Box(2)).asleep = true;  // it keeps what its page came over
  fake.ChooseTab(1);
  EXPECT_EQ(Bar().icon, EditIcon::OpenPadlock);
  // The trailing tab opens a new one on about:Tabs.
  fake.ChooseTab(static_cast<int>(fake.Control(Ref("高级选择夹1")).tabs.size()) - 1);
  EXPECT_EQ(Bar().icon, EditIcon::None);
  EXPECT_EQ(Bar().iconTooltip, "");
}

// A click on the picture tells of the page in front: its host, what was wrong with its
// certificate, to whom and by whom it was issued and for how long; for http, that nothing is
// encrypted. The next page closes it. Without a picture there is nothing to click.
TEST_F(ConnectionTest, AClickOnThePictureTellsOfTheCertificate) {
  const struct {
    const char* what;
    PageConnection connection;
    std::string heading, note;
  } cases[] = {
      {"a valid certificate", Tls("https://secure.example/"), "连接是安全的",
       "网站：secure.example\n"
       "此网站的证书有效，您与它之间的连接已加密。\n"
       "颁发给：CN=secure.example\n"
       "颁发者：CN=测试根证书,O=测试\n"
       "有效期：2026年12月19日 至 2027年1月18日"},
      {"two problems let pass",
       Tls("https://secure.example/", kCertificateBadIdentity | kCertificateUnknownIssuer),
       "不安全：证书错误",
       "网站：secure.example\n"
       "问题：证书的颁发者不受信任，证书与网站名称不符\n"
       "您已选择仍然继续访问此网站。\n"
       "颁发给：CN=secure.example\n"
       "颁发者：CN=测试根证书,O=测试\n"
       "有效期：2026年12月19日 至 2027年1月18日"},
      {"a problem without a name", Tls("https://secure.example/", kCertificateOtherError),
       "不安全：证书错误",
       "网站：secure.example\n"
       "问题：证书无效\n"
       "您已选择仍然继续访问此网站。\n"
       "颁发给：CN=secure.example\n"
       "颁发者：CN=测试根证书,O=测试\n"
       "有效期：2026年12月19日 至 2027年1月18日"},
      {"dates not known",
       [] {
         PageConnection c = Tls("https://secure.example/");
         c.validFrom = c.validUntil = 0;
         return c;
       }(),
       "连接是安全的",
       "网站：secure.example\n"
       "此网站的证书有效，您与它之间的连接已加密。\n"
       "颁发给：CN=secure.example\n"
       "颁发者：CN=测试根证书,O=测试\n"
       "有效期：未知 至 未知"},
      {"http", Plain("http://plain.example/"), "连接不安全",
       "网站：plain.example\n"
       "此网站未使用加密连接，您发送或接收的信息（如密码）可能被他人看到或篡改。"},
  };
  for (const auto& c : cases) {
    fake.PageComesIn(Box(1), c.connection);
    EXPECT_EQ(Bar().iconNote, "") << c.what << ": not before the click";
    ClickIcon();
    EXPECT_EQ(Bar().iconHeading, c.heading) << c.what;
    EXPECT_EQ(Bar().iconNote, c.note) << c.what;
    // Another page of the same kind: the same picture, and the note on the last page closes.
    fake.PageComesIn(Box(1), c.connection);
    EXPECT_EQ(Bar().iconNote, "") << c.what;
    EXPECT_EQ(Bar().iconTooltip, c.heading) << c.what;
  }
  fake.PageComesIn(Box(1), Plain("about:Tabs"));
  ClickIcon();
  EXPECT_EQ(Bar().iconNote, "") << "no picture, no note";
}

}  // namespace
}  // namespace kivo::test
