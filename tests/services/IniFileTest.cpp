// Ini files: real files in a fresh temporary folder, checked byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/gtk/Convert.h"
#include "platform/gtk/files/IniFile.h"

namespace kivo::gtk {
namespace {

namespace fs = std::filesystem;

// Renders bytes as two hex digits and a space each, so a failed comparison of GBK or control bytes
// stays readable in the test log.
std::string Hex(const std::string& bytes) {
  std::string out;
  // Four bytes hold two digits, the space and the terminating NUL.
  char b[4];
  for (char c : bytes) {
    // Without the unsigned cast a signed char such as 0xcd would widen to ffffffcd and be cut off
    // by the buffer.
    std::snprintf(b, sizeof b, "%02x ", static_cast<unsigned char>(c));
    out += b;
  }
  return out;
}

class IniFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array, not a
    // pointer to a literal.
    char pattern[] = "/tmp/kivo-ini-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    // Only the path is set here; the file itself does not exist until a test writes it.
    m_path = (m_dir / "设置.ini").string();  // a UTF-8 file name, as the run folder may hold
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // Replaces the whole file. The temporary stream closes at the end of the statement, so the bytes
  // are on disk before the next call reads them.
  void Put(const std::string& bytes) { std::ofstream(m_path, std::ios::binary) << bytes; }
  std::string Get() const {
    std::ifstream in(m_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Directory order is unspecified, so a comparison with more than one expected name would need
  // sorting first.
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_dir)) names.push_back(e.path().filename());
    return names;
  }

  fs::path m_dir;
  std::string m_path;
  const std::string m_section = FromUtf8("网址配置");
  const std::string m_key = FromUtf8("主页");
};

TEST_F(IniFileTest, ChineseRoundTripIsGbkOnDisk) {
  std::string value = FromUtf8("http://例子.中国/首页");
  ASSERT_TRUE(IniWrite(m_path, m_section, m_key, value));
  EXPECT_EQ(IniRead(m_path, m_section, m_key), value);
  // GBK takes two bytes for each Chinese character, where UTF-8 would take three; ASCII stays one
  // byte. The text also fixes the form of a new file: no spaces around "=", and LF line ends.
  std::string expected =
      "[\xcd\xf8\xd6\xb7\xc5\xe4\xd6\xc3]\n"
      "\xd6\xf7\xd2\xb3=http://\xc0\xfd\xd7\xd3.\xd6\xd0\xb9\xfa/\xca\xd7\xd2\xb3\n";
  EXPECT_EQ(Hex(Get()), Hex(expected));
}

// Outer blanks around a bare value are dropped on reading ("two = 2 " gives "2" in a later test),
// so values like these survive only if the writer protects them. The last one adds length and an
// emoji, which has no two-byte GBK code.
TEST_F(IniFileTest, SpacesAndQuotesAtTheEndsComeBackUnchanged) {
  const std::string values[] = {"   ",
                                "  spaced  ",
                                "\tx",
                                "\"quoted\"",
                                "\" \"",
                                "a \"b\" c",
                                FromUtf8(" 中文 😀 ") + std::string(10 * 1024, 'x')};
  for (const std::string& v : values) {
    ASSERT_TRUE(IniWrite(m_path, m_section, m_key, v));
    ASSERT_TRUE(IniWrite(m_path, m_section, "other", "o"));  // a later write of another key
    EXPECT_EQ(IniRead(m_path, m_section, m_key), v) << v.substr(0, 20);
  }
  // What a value needs no quotes for is stored bare, as before.
  ASSERT_TRUE(IniWrite(m_path, m_section, m_key, "a \"b\" c"));
  EXPECT_NE(Get().find("=a \"b\" c\n"), std::string::npos);
}

TEST_F(IniFileTest, AbsentFileSectionOrKeyReadsEmpty) {
  EXPECT_EQ(IniRead(m_path, m_section, m_key), "");
  EXPECT_FALSE(fs::exists(m_path));  // reading creates nothing
  Put("[a]\nk=v\n");
  // Key k does exist, but under [a]; a lookup that ignored sections would return "v" here.
  EXPECT_EQ(IniRead(m_path, "b", "k"), "");
  EXPECT_EQ(IniRead(m_path, "a", "other"), "");
  EXPECT_EQ(IniRead(m_path, "a", "k"), "v");
}

TEST_F(IniFileTest, WriteKeepsOtherKeysSectionsAndComments) {
  Put("; 文件说明\n\n[a]\n; 说明一\none=1\ntwo = 2 \n\n[b]\nthree=3\n");
  ASSERT_TRUE(IniWrite(m_path, "a", "one", "ONE"));
  ASSERT_TRUE(IniWrite(m_path, "c", "four", "4"));
  EXPECT_EQ(IniRead(m_path, "a", "one"), "ONE");
  EXPECT_EQ(IniRead(m_path, "a", "two"), "2");
  EXPECT_EQ(IniRead(m_path, "b", "three"), "3");
  EXPECT_EQ(IniRead(m_path, "c", "four"), "4");
  std::string text = Get();
  EXPECT_NE(text.find("; 文件说明"), std::string::npos) << text;
  EXPECT_NE(text.find("; 说明一\none=ONE"), std::string::npos) << text;
  EXPECT_EQ(text.find("one=1"), std::string::npos) << text;  // replaced, not added twice
  // The reads above have shown that the sections exist, so these comparisons are about order: the
  // new section goes after the old ones.
  EXPECT_LT(text.find("[a]"), text.find("[b]"));
  EXPECT_LT(text.find("[b]"), text.find("[c]"));
}

TEST_F(IniFileTest, EmptyValueIsWrittenAsPresentKey) {
  ASSERT_TRUE(IniWrite(m_path, "a", "k", "v"));
  ASSERT_TRUE(IniWrite(m_path, "a", "k", ""));
  // IniRead gives "" for an absent key too, so only the file text can tell an empty value from a
  // removed key.
  EXPECT_EQ(Get(), "[a]\nk=\n");
  EXPECT_EQ(IniRead(m_path, "a", "k"), "");
}

TEST_F(IniFileTest, EmptyAndBinaryFilesReadEmptyAndAreReplacedOnWrite) {
  Put("");
  EXPECT_EQ(IniRead(m_path, "a", "k"), "");
  // The fixed seed gives the same garbage in every run.
  std::mt19937 random(7);
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>(random());
  // The explicit length, 15, is needed because the literal starts with a NUL, at which a plain C
  // string would end. The section after it is well formed, so an empty read means the file as a
  // whole was rejected, not that the key was missing.
  garbage += std::string("\0\n[a]\nk=hidden\n", 15);
  Put(garbage);
  EXPECT_EQ(IniRead(m_path, "a", "k"), "");
  ASSERT_TRUE(IniWrite(m_path, "a", "k", "v"));
  EXPECT_EQ(Get(), "[a]\nk=v\n");
}

TEST_F(IniFileTest, TenMegabyteFileReadsAndKeepsEverything) {
  std::string big = "[first]\nk=1\n[filler]\n";
  // A line takes about 110 bytes, so 10 MiB needs some 95,000 keys and key5000 lies well inside.
  for (int i = 0; big.size() < (10u << 20); ++i) {
    big += "key" + std::to_string(i) + "=" + std::string(100, 'x') + "\n";
  }
  big += "[last]\nk=end\n";
  Put(big);
  EXPECT_EQ(IniRead(m_path, "last", "k"), "end");
  EXPECT_EQ(IniRead(m_path, "filler", "key5000"), std::string(100, 'x'));
  // Changing a key at the very top means the megabytes after it must be carried over intact.
  ASSERT_TRUE(IniWrite(m_path, "first", "k", "2"));
  EXPECT_EQ(IniRead(m_path, "first", "k"), "2");
  EXPECT_EQ(IniRead(m_path, "last", "k"), "end");
  EXPECT_EQ(IniRead(m_path, "filler", "key5000"), std::string(100, 'x'));
  EXPECT_GT(Get().size(), 10u << 20);
}

TEST_F(IniFileTest, ByteOrderMarkAndCrlfAreKept) {
  Put("\xEF\xBB\xBF[a]\r\nk=v\r\n; note\r\nother=o\r\n");
  // The mark stands right before "[a]", so it must not hide the header, and the CR must not end up
  // in the value.
  EXPECT_EQ(IniRead(m_path, "a", "k"), "v");
  EXPECT_EQ(IniRead(m_path, "a", "other"), "o");
  ASSERT_TRUE(IniWrite(m_path, "a", "new", "n"));
  std::string text = Get();
  EXPECT_EQ(text.compare(0, 3, "\xEF\xBB\xBF"), 0) << Hex(text);
  EXPECT_EQ(text.find("\xEF\xBB\xBF", 3), std::string::npos);
  // Covers the added line as well: it has to take the file's CRLF, not a bare LF.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << Hex(text);
    }
  }
  // The loop above would accept "\r\r\n", so a doubled CR needs its own check.
  EXPECT_EQ(text.find("\r\r"), std::string::npos);
  EXPECT_NE(text.find("; note\r\nother=o\r\n"), std::string::npos) << Hex(text);
  EXPECT_EQ(IniRead(m_path, "a", "new"), "n");
}

TEST_F(IniFileTest, ReplaceLeavesNoTemporaryFileAndKeepsMode) {
  Put("[a]\nk=v\n");
  // 0640 differs from both 0600, which mkstemp gives, and 0644, the usual result of umask 022, so
  // a replacement file that did not copy the mode would show.
  ASSERT_EQ(chmod(m_path.c_str(), 0640), 0);
  ASSERT_TRUE(IniWrite(m_path, "a", "k", "w"));
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"设置.ini"});
  struct stat st {};
  ASSERT_EQ(stat(m_path.c_str(), &st), 0);
  // The mask removes the file type bits, which st_mode also carries.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(IniFileTest, WriteThroughSymbolicLinkUpdatesTheTarget) {
  Put("[a]\nk=v\n");
  std::string link = (m_dir / "link.ini").string();
  fs::create_symlink(m_path, link);
  ASSERT_TRUE(IniWrite(link, "a", "k", "w"));
  // Renaming a new file over the link's own path would turn the link into a regular file and leave
  // the target at "v".
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(IniRead(m_path, "a", "k"), "w");
}

// These inputs could not be read back as given: a line break would split the value, "k=x" with "v"
// would read as key k with value "x=v", and "a]" would close the header early.
TEST_F(IniFileTest, RefusedWritesChangeNothing) {
  Put("[a]\nk=v\n");
  EXPECT_FALSE(IniWrite(m_path, "a", "k", "two\nlines"));
  EXPECT_FALSE(IniWrite(m_path, "a", "k=x", "v"));
  EXPECT_FALSE(IniWrite(m_path, "a]", "k", "v"));
  EXPECT_FALSE(IniWrite(m_path, "", "k", "v"));
  EXPECT_FALSE(IniWrite(m_path, "a", "", "v"));
  EXPECT_FALSE(IniWrite((m_dir / "no-such-folder" / "x.ini").string(), "a", "k", "v"));
  EXPECT_FALSE(IniWrite(m_dir.string(), "a", "k", "v"));  // a folder is no ini file
  // One check after all the refusals is enough, since a write that slipped through would have left
  // its mark in the text or the folder.
  EXPECT_EQ(Get(), "[a]\nk=v\n");
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"设置.ini"});
}

}  // namespace
}  // namespace kivo::gtk
