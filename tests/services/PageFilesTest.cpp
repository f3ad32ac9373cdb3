// What saving a page and the source tab make of a page, without a display: the name offered,
// a write that is whole or leaves nothing, and the source page's markup.
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gtk/browse/PageSaving.h"
#include "platform/gtk/browse/PageSource.h"

namespace kivo::gtk {
namespace {

namespace fs = std::filesystem;

TEST(SaveName, IsThePagesTitleMadeSafeElseItsHostWithHtml) {
  const struct {
    std::string title, address, name;
  } cases[] = {
      {"报告", "http://a.example/x", "报告.html"},
      {"a/b\\c", "http://a.example/", "a_b_c.html"},
      {"index.html", "http://a.example/", "index.html"},
      {"旧.htm", "http://a.example/", "旧.html"},
      {"", "http://b.example:8080/p?q", "b.example.html"},
      {"...", "http://c.example/", "c.example.html"},
      {"", "file:///tmp/x.html", "网页.html"},
      {std::string(300, 'x'), "http://a.example/", std::string(250, 'x') + ".html"},
  };
  for (const auto& c : cases) EXPECT_EQ(SaveName(c.title, c.address), c.name) << c.title;
}

class WholeFile : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kivo-pagefiles-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir;
};

TEST_F(WholeFile, ReplacesWhatWasThereWithEveryByte) {
  const std::string path = dir / "page.html";
  std::ofstream(path) << "old, longer than the new one";
  const std::string bytes("a\0b\r\n中", 8);
  std::string reason;
  ASSERT_TRUE(WriteWholeFile(path, bytes, &reason)) << reason;
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), bytes);
  EXPECT_EQ(Names(), std::vector<std::string>{"page.html"});
}

TEST_F(WholeFile, AFailedWriteGivesTheReasonAndLeavesNothing) {
  // A folder in the way of the name: the rename at the end fails, whoever runs the test.
  fs::create_directories(dir / "taken.html" / "inside");
  std::string reason;
  EXPECT_FALSE(WriteWholeFile(dir / "taken.html", "bytes", &reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(Names(), std::vector<std::string>{"taken.html"});
  // A folder that does not exist: nothing can be made there.
  reason.clear();
  EXPECT_FALSE(WriteWholeFile(dir / "missing" / "page.html", "bytes", &reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(Names(), std::vector<std::string>{"taken.html"});
}

TEST(SourcePage, HoldsEachLineEscapedInItsOwnNumberedElement) {
  const struct {
    std::string bytes, lines;
  } cases[] = {
      {"", "<span></span>"},
      {"a", "<span>a</span>"},
      {"a\n", "<span>a\n</span>"},
      {"<b>&\"\n\tx", "<span>&lt;b&gt;&amp;&quot;\n</span><span>\tx</span>"},
      {"\n\n", "<span>\n</span><span>\n</span>"},
      {"\xd6\xd0\xce\xc4", "<span>中文</span>"},  // GB18030, not UTF-8
  };
  for (const auto& c : cases) {
    const std::string html = SourcePageHtml(c.bytes, "源代码：<x>");
    EXPECT_NE(html.find("<pre id=\"source\">" + c.lines + "</pre>"), std::string::npos)
        << c.bytes << "\n"
        << html;
    EXPECT_NE(html.find("<title>源代码：&lt;x&gt;</title>"), std::string::npos);
  }
}

}  // namespace
}  // namespace kivo::gtk
