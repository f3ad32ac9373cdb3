// The file "打印到文件" offers: the page's title made safe as a download's name is, the
// address's name for an untitled page, and the next free name when it is taken.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/gtk/browse/Printing.h"

namespace kivo::gtk {
namespace {

namespace fs = std::filesystem;

class PrintFileTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kivo-print-name-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string Offered(const std::string& title, const std::string& address) {
    const std::string path = PrintFilePath(folder, title, address);
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(folder)) << path;
    return fs::path(path).filename();
  }
  std::string folder;
};

TEST_F(PrintFileTest, IsThePagesTitleMadeSafeOrForAnUntitledPageItsAddresssName) {
  const std::string at = "http://127.0.0.1:8080/docs/index.html";
  const struct {
    std::string title, address, offered;
  } cases[] = {
      {"Page A", at, "Page A.pdf"},
      {"季度报告：第一季度", at, "季度报告：第一季度.pdf"},
      {".季度报告 1/2 (草稿)", at, "季度报告 1_2 (草稿).pdf"},
      {"a\\b  ", at, "a_b.pdf"},
      {"v1.2 说明", at, "v1.2 说明.pdf"},
      {"exe\u202Efdp.x\x01y", at, "exefdp.xy.pdf"},  // no direction override, no control
      // Untitled: a PDF, an image or a text file opened directly, or a title of nothing.
      {"", "http://127.0.0.1:8080/files/manual.pdf", "manual.pdf"},
      {"", "http://127.0.0.1:8080/files/%E6%8A%A5%E5%91%8A%201.txt?x=1#y", "报告 1.pdf"},
      {" . ", "file:///home/me/notes.txt", "notes.pdf"},
      {"", "http://127.0.0.1:8080/", "127.0.0.1.pdf"},
      {"", "http://example.com/docs/", "example.com.pdf"},
      {"", "http://example.com/.hidden", "hidden.pdf"},
      {"", "about:blank", "网页.pdf"},
      {"", "", "网页.pdf"},
  };
  for (const auto& c : cases) EXPECT_EQ(Offered(c.title, c.address), c.offered) << c.title;
}

TEST_F(PrintFileTest, ALongTitleIsCutBetweenCharactersAndKeepsItsExtension) {
  std::string title;
  for (int i = 0; i < 100; ++i) title += "报告";  // 600 bytes
  const std::string offered = Offered(title, "");
  EXPECT_LE(offered.size(), 255u);
  EXPECT_GE(offered.size(), 250u);
  EXPECT_EQ(offered.substr(offered.size() - 4), ".pdf");
  EXPECT_EQ(offered.rfind("报告", 0), 0u);
  EXPECT_TRUE(g_utf8_validate(offered.data(), static_cast<gssize>(offered.size()), nullptr));
}

TEST_F(PrintFileTest, ATakenNameGivesTheNextFreeOneAndNothingIsWritten) {
  EXPECT_EQ(Offered("报告", ""), "报告.pdf");
  std::ofstream(folder + "/报告.pdf") << "earlier";
  EXPECT_EQ(Offered("报告", ""), "报告(1).pdf");
  // A link that leads nowhere holds its name too.
  ASSERT_EQ(symlink("/nonexistent", (folder + "/报告(1).pdf").c_str()), 0);
  EXPECT_EQ(Offered("报告", ""), "报告(2).pdf");
  size_t entries = 0;
  for (const auto& e : fs::directory_iterator(folder)) entries += e.exists() || e.is_symlink();
  EXPECT_EQ(entries, 2u);
}

}  // namespace
}  // namespace kivo::gtk
