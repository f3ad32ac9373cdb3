// The name a download is saved under: the header's names, the link's, the address's, and the
// cuts that keep hostile names inside the download folder.
#include <glib.h>
#include <gtest/gtest.h>

#include "platform/gtk/downloads/DownloadName.h"

namespace kivo::gtk {
namespace {

// One download: what the server, the link and the address offer, and the name that must come out.
// The name field becomes part of the test's name, so it must be unique and hold letters, digits or
// underscores.
struct NameCase {
  const char* name;
  std::string disposition;
  std::string linkName;  // WebKit's suggestion
  std::string address;
  std::string saved;
};

class DownloadNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(DownloadNameTest, GivesTheSafeName) {
  const NameCase& c = GetParam();
  const std::string saved = DownloadName(c.disposition, c.linkName, c.address);
  EXPECT_EQ(saved, c.saved);
  // These checks hold for every case whatever name it expects, so a new row with a careless
  // expected value still fails here.
  EXPECT_LE(saved.size(), kMaxNameBytes);
  // The explicit length 3 puts the NUL itself into the set of characters looked for.
  EXPECT_EQ(saved.find_first_of(std::string("/\\\0", 3)), std::string::npos);
  EXPECT_NE(saved[0], '.');
  // Fails if a cut by bytes went through the middle of a character.
  EXPECT_TRUE(g_utf8_validate(saved.data(), static_cast<gssize>(saved.size()), nullptr));
}

// Its last segment is file.bin, so a case that expects file.bin shows that the header's name was
// given up.
const std::string kAt = "http://127.0.0.1:8080/dl/file.bin";
// Longer than the 255-byte limit before an extension is added, so each use forces a cut.
const std::string k296(296, 'a');

// The order is filename*, filename, the link's name, the address's last segment, then 下载; a name
// that cannot be decoded or ends up empty passes the turn on. A suggestion that merely repeats the
// address's folder does not count. Separators become underscores and leading dots go: "../../x"
// turns into ".._.._x" and then "_.._x". With ".pdf" the 296 letters make 300 bytes, so the stem
// is cut to 251 and the extension kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadNameTest,
    testing::Values(
        NameCase{"ExtendedBeforePlain",
                 "attachment; filename=\"plain.pdf\"; filename*=UTF-8''%E6%8A%A5%E5%91%8A.pdf", "",
                 kAt, "报告.pdf"},
        NameCase{"ExtendedCharsetAnyCase", "attachment; filename*=utf-8''a%20b.txt", "", kAt,
                 "a b.txt"},
        NameCase{"ExtendedLatin1", "attachment; filename*=iso-8859-1'en'caf%E9.txt", "", kAt,
                 "café.txt"},
        NameCase{"ExtendedUnknownCharsetGivesWay",
                 "attachment; filename*=koi8-r''x.txt; filename=plain.txt", "", kAt, "plain.txt"},
        NameCase{"ExtendedInvalidUtf8GivesWay", "attachment; filename*=UTF-8''%FF%FE.txt", "", kAt,
                 "file.bin"},
        NameCase{"PlainToken", "attachment; filename=report.pdf", "", kAt, "report.pdf"},
        NameCase{"PlainQuotedWithEscapes", "attachment; filename=\"a\\\"b;c.txt\"", "", kAt,
                 "a\"b;c.txt"},
        NameCase{"PlainRawUtf8", "attachment; filename=\"报告.pdf\"", "", kAt, "报告.pdf"},
        NameCase{"PlainGbkBytes", "attachment; filename=\"\xb1\xa8\xb8\xe6.pdf\"", "", kAt,
                 "报告.pdf"},
        NameCase{"PlainPercentEncodedUtf8", "attachment; filename=\"%E6%8A%A5%E5%91%8A.pdf\"", "",
                 kAt, "报告.pdf"},
        NameCase{"NamesInAnyCase", "Attachment; FILENAME=\"x.txt\"", "", kAt, "x.txt"},
        NameCase{"InlineNamesToo", "inline; filename=\"shown.txt\"", "", kAt, "shown.txt"},
        NameCase{"LastPathSegment", "", "", "http://h/a/b/archive.zip?x=1/y#f", "archive.zip"},
        NameCase{"SegmentPercentDecoded", "", "", "http://h/%E6%8A%A5%E5%91%8A.pdf", "报告.pdf"},
        NameCase{"NoSegment", "", "", "http://h/", "下载"},
        NameCase{"NoPath", "", "", "http://h", "下载"},
        NameCase{"LinkDownloadAttribute", "", "保存的名字.txt", "http://h/files/plain.txt",
                 "保存的名字.txt"},
        NameCase{"SuggestionFromTheAddressDoesNotCount", "", "files.zip", "http://h/files/",
                 "下载"},
        NameCase{"HeaderNameBeatsLinkName", "attachment; filename=a.txt", "b.txt", kAt, "a.txt"},
        NameCase{"Traversal", "attachment; filename=\"../../x\"", "", kAt, "_.._x"},
        NameCase{"AbsolutePath", "attachment; filename=\"/etc/passwd\"", "", kAt, "_etc_passwd"},
        NameCase{"Backslashes", "attachment; filename=\"..\\\\..\\\\win.ini\"", "", kAt,
                 "_.._win.ini"},
        NameCase{"Nul", "attachment; filename*=UTF-8''a%00b", "", kAt, "ab"},
        NameCase{"Controls", "attachment; filename*=UTF-8''a%0D%0Ab%1B%7F%C2%85.txt", "", kAt,
                 "ab.txt"},
        NameCase{"DirectionOverride", "attachment; filename*=UTF-8''report%E2%80%AEfdp.exe", "",
                 kAt, "reportfdp.exe"},
        NameCase{"LeadingDot", "attachment; filename=\".bashrc\"", "", kAt, "bashrc"},
        NameCase{"OnlyDotsGivesWay", "attachment; filename=\"...\"", "", kAt, "file.bin"},
        NameCase{"OnlyDotsEverywhere", "attachment; filename=\"..\"", "", "http://h/...", "下载"},
        NameCase{"SurroundingSpaces", "attachment; filename=\"  a.txt  \"", "", kAt, "a.txt"},
        NameCase{"LongNameKeepsExtension", "attachment; filename=\"" + k296 + ".pdf\"", "", kAt,
                 std::string(251, 'a') + ".pdf"},
        NameCase{"LongChineseCutBetweenCharacters",
                 "attachment; filename*=UTF-8''" +
                     [] {
                       std::string s;
                       // Each round is one character of three bytes once decoded, so the stem has
                       // 300 bytes.
                       for (int i = 0; i < 100; ++i) s += "%E6%8A%A5";
                       return s;
                     }() +
                     ".pdf",
                 "", kAt,
                 [] {
                   std::string s;
                   // 83 characters are 249 bytes, 253 with ".pdf"; one more would make 256 and
                   // pass the limit. The result therefore stays two bytes short instead of
                   // splitting a character.
                   for (int i = 0; i < 83; ++i) s += "报";
                   return s + ".pdf";
                 }()},
        NameCase{"LongExtensionIsCutLikeTheName",
                 "attachment; filename=\"" + k296 + ".averyveryverylongextension\"", "", kAt,
                 std::string(255, 'a')}),
    [](const testing::TestParamInfo<NameCase>& p) { return std::string(p.param.name); });

// Only the word before the first semicolon counts, without its surrounding spaces and in any case.
// It must match whole, so "attachmentx" is not an attachment, and neither is an empty header.
TEST(DownloadName, AttachmentIsTheDispositionType) {
  EXPECT_TRUE(IsAttachment("attachment"));
  EXPECT_TRUE(IsAttachment("ATTACHMENT; filename=x"));
  EXPECT_TRUE(IsAttachment("  attachment ;filename=x"));
  EXPECT_FALSE(IsAttachment("inline; filename=x"));
  EXPECT_FALSE(IsAttachment("attachmentx"));
  EXPECT_FALSE(IsAttachment(""));
}

// The number goes before the last dot, which is why archive.tar.gz keeps only .gz behind it; a
// name without a dot gets it at the end.
TEST(DownloadName, NumberedNamesGoBeforeTheExtension) {
  EXPECT_EQ(NumberedName("报告.pdf", 1), "报告(1).pdf");
  EXPECT_EQ(NumberedName("报告.pdf", 2), "报告(2).pdf");
  EXPECT_EQ(NumberedName("README", 12), "README(12)");
  EXPECT_EQ(NumberedName("archive.tar.gz", 1), "archive.tar(1).gz");
  const std::string longest = std::string(251, 'a') + ".pdf";
  // The full name already has 255 bytes. "(1)" needs three, so the stem shrinks from 251 to 248
  // and the extension stays: 248 + 3 + 4 = 255.
  EXPECT_EQ(NumberedName(longest, 1), std::string(248, 'a') + "(1).pdf");
  EXPECT_EQ(NumberedName(longest, 1).size(), kMaxNameBytes);
}

}  // namespace
}  // namespace kivo::gtk
