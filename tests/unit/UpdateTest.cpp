// TextBetween, the version extraction and UpdateWindow's displays.
#include "Config.h"
#include "info/TextBetween.h"
#include "info/UpdateWindow.h"
#include "tests/support/ProgramFixture.h"
#include "ui/MainWindow.h"
#include "ui/UpdateWindow.h"

namespace kivo::test {
namespace {

namespace mw = ui::MainWindow;
namespace uw = ui::UpdateWindow;

TEST(TextBetweenTest, Table) {
  const struct {
    std::string source, opening, closing;
    int skip;
    std::string result;
  } cases[] = {
      {"a[b]c", "[", "]", 0, "b"},
      {"a[b]c[d]", "[", "]", 3, "d"},
      {"a[b]c", "[", "", 0, "b]c"},  // everything after the opening text
      {"a[b]c", "", "]", 0, "a[b"},  // everything before the closing text
      {"x\"v1\"y\"v2\"", "\"", "\"", 0, "v1"},
      {"abc", "[", "]", 0, ""},    // no opening text
      {"abc", "", "]", 0, ""},     // no closing text, empty opening
      {"a[bc", "[", "]", 0, ""},   // count -2
      {"a[b]", "[", "]", 99, ""},  // skip past the end
      {"a[b]", "[", "]", 4, ""},
      {"a[b]", "[", "]", -3, "b"},  // a negative skip drops nothing
      {"", "\"", "\"", 0, ""},
      {"abc", "", "", 0, ""},
      {"\"", "\"", "\"", 0, ""},  // a quote right at the end
  };
  for (const auto& c : cases)
    EXPECT_EQ(TextBetween(c.source, c.opening, c.closing, c.skip), c.result)
        << c.source << " skip " << c.skip;
}

TEST(LatestVersionTest, TheLastAccountAndElevenBytesAreDropped) {
  const std::string acc = "12345";
  const struct {
    std::string reply, latest;
  } cases[] = {
      {"cb({\"12345\":[\"http://x\",0,\"M1.2.55\"]})", ",0,"},
      {"12345:abcdefghij\"M1.2.55\"", "M1.2.55"},
      {"12345:abcdefghi\"M1.2.55\"", ""},  // the 11th byte was the opening quote
      {"12345|\"old\" 12345:abcdefghij\"M1.3.00\"", "M1.3.00"},  // only the last counts
      {"no account here \"quoted\"", "quoted"},
      {"", ""},
      {"12345", ""},
      {std::string("12345\0\0\0\0\0\0\0\0\0\0\0\"bin\xff\"", 22), "bin\xff"},
  };
  for (const auto& c : cases) EXPECT_EQ(LatestVersionIn(c.reply, acc), c.latest) << c.reply;
  // Without the account, skip is its length + 9 = 14.
  EXPECT_EQ(LatestVersionIn("abcdefghijklmn\"v\"", acc), "v");
  EXPECT_EQ(LatestVersionIn("abcdefghijklm\"v\"", acc), "");
  const std::string huge = acc + std::string(1 << 20, 'x') + "\"";
  EXPECT_EQ(LatestVersionIn(huge, acc), "");
}

class UpdateWindowTest : public ProgramTest {
 protected:
  void SetUp() override { Start({"http://127.0.0.1/"}); }
  void Reply(const std::string& version) {
    fake.httpReplies[UpdateCheckAddress()] =
        std::string(config::UpdateAccount) + ":abcdefghij\"" + version + "\"";
  }
  struct Display {
    std::string result, latest;
    int colour;
    bool latestShown, downloadShown;
  };
  // Opens the window, presses "检查更新" the given times, reads the display, closes it.
  Display Check(int presses = 1) {
    Display d{};
    fake.onModal = [&](const std::string&) {
      for (int i = 0; i < presses; ++i)
        fake.Fire(fake.windows.Find(uw::kName, uw::按钮1), Event::Clicked);
      auto c = [&](const char* n) -> FakeControl& {
        return fake.Control(fake.windows.Find(uw::kName, n));
      };
      d = {c(uw::透明标签5).text, c(uw::透明标签4).text, c(uw::透明标签5).textColor,
           c(uw::透明标签4).visible, c(uw::按钮2).visible};
      fake.Fire(fake.windows.Find(uw::kName, uw::按钮2), Event::Clicked);
    };
    fake.Fire(Ref(mw::菜单检查更新), Event::Clicked);
    return d;
  }
};

TEST_F(UpdateWindowTest, SameVersionIsGreenWithoutDownload) {
  Reply("M1.2.55");
  const Display d = Check();
  EXPECT_EQ(d.result, "当前已是最新版本！");
  EXPECT_EQ(d.colour, 0x00FF00);
  EXPECT_EQ(d.latest, "M1.2.55");
  EXPECT_TRUE(d.latestShown);
  EXPECT_FALSE(d.downloadShown);
  EXPECT_EQ(fake.httpRequests.back(), std::string("http://") + config::UpdateHost +
                                          "/fcg-bin/cgi_get_portrait.fcg?uins=" +
                                          config::UpdateAccount + "&get_nick=1&_=1438937421131");
}

TEST_F(UpdateWindowTest, AnyDifferenceIsANewVersion) {
  for (const char* version : {"m1.2.55", "M1.2.55 ", "M1.2.05", "M2.0.0"}) {
    Reply(version);
    const Display d = Check(2);  // a second press shows the same
    EXPECT_EQ(d.result, "发现新版本，请更新！") << version;
    EXPECT_EQ(d.colour, 0x0000FF);
    EXPECT_EQ(d.latest, version);
    EXPECT_TRUE(d.latestShown);
    EXPECT_TRUE(d.downloadShown);
  }
  EXPECT_EQ(fake.opened.back(), config::DownloadPage);
}

TEST_F(UpdateWindowTest, AFailedCheckSaysSoAndOffersNoDownload) {
  const size_t before = fake.httpRequests.size();
  const Display d = Check();  // no reply at all
  EXPECT_EQ(d.result, "检查更新失败，请稍后再试！");
  EXPECT_EQ(d.colour, 0x0000FF);
  EXPECT_FALSE(d.downloadShown);
  EXPECT_FALSE(d.latestShown);
  Check();
  EXPECT_EQ(fake.httpRequests.size(), before + 2);  // every opening fetches again
}

}  // namespace
}  // namespace kivo::test
