// The history's SQLite store on real files: what it finds (words, pinyin, addresses) across a
// restart, its order, titles and forgetting, a broken file moved aside, old entries dropped,
// its private folder, and writes that never wait for a lock another connection holds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "history/Pinyin.h"
#include "platform/gtk/history/HistoryFile.h"
#include "tests/reliability/HistoryFiles.h"
#include "tests/support/TestText.h"

namespace kivo::test {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so each one starts with its own folder and no
// history from another.
class HistoryStoreTest : public ::testing::Test {
 protected:
  std::string File() const { return (m_folder.path() / "history.sqlite").string(); }
  // A visit as the tabs record one: the title's readings beside it.
  static void Visit(gtk::HistoryPort& port, const std::string& address, const std::string& title) {
    // Text and readings come from the same converted title, so a search by word and one by pinyin
    // must lead to the same page. The address goes in unconverted.
    port.RecordVisit(address, Gb(title), ReadingsOf(Gb(title)));
  }
  // Keeps the order of the entries, so comparing the result checks the ranking as well as the set.
  static std::vector<std::string> Addresses(const std::vector<HistoryEntry>& entries) {
    std::vector<std::string> out;
    for (const HistoryEntry& e : entries) out.push_back(e.address);
    return out;
  }
  static std::vector<std::string> Words(std::initializer_list<const char*> words) {
    std::vector<std::string> out;
    for (const char* w : words) out.push_back(Gb(w));
    return out;
  }
  TempFolder m_folder;
};

TEST_F(HistoryStoreTest, VisitsOutliveARestartAndAreFoundByWordsPinyinAndAddress) {
  OpenHistory history(File());
  ASSERT_TRUE(history.opened);
  Visit(*history, "https://www.baidu.com/", "百度一下，你就知道");
  // Three visits to one address make a single entry with a count of 3, which also puts it before
  // the other page in the search for "example".
  for (int i = 0; i < 3; ++i) Visit(*history, "http://news.example/", "新闻");
  Visit(*history, "https://docs.python.org/3/library/dataclasses.html",
        "dataclasses — Data Classes");
  Visit(*history, "http://other.example/page", "Other Page");
  // The searches below run after reopening, so they show what reached the file, not what was held
  // in memory.
  history.Restart();
  ASSERT_TRUE(history.opened);
  const std::string baidu = "https://www.baidu.com/", news = "http://news.example/",
                    python = "https://docs.python.org/3/library/dataclasses.html",
                    other = "http://other.example/page";
  // A page is found when every word occurs somewhere in its address, title or readings, in any
  // order and case. Part of a word is enough: "bd" matches the initials of bai du, "njzd" those of
  // ni jiu zhi dao. Quote marks are searched for as text and must not upset the query. An empty
  // list finds nothing here, whereas Recent takes it to mean all pages.
  const struct {
    std::vector<std::string> words;
    std::vector<std::string> found;
  } cases[] = {
      {Words({"baidu"}), {baidu}},
      {Words({"bd"}), {baidu}},
      {Words({"BaiDu"}), {baidu}},
      {Words({"njzd"}), {baidu}},
      {Words({"xinwen"}), {news}},
      {Words({"新闻"}), {news}},
      {Words({"新"}), {news}},
      {Words({"你就知道"}), {baidu}},
      {Words({"python", "dataclass"}), {python}},
      {Words({"DATA", "classes"}), {python}},
      {Words({"py"}), {python}},
      {Words({"page", "OTHER"}), {other}},
      {Words({"example"}), {news, other}},  // the more visited first
      {Words({"bd", "xinwen"}), {}},        // every word, not any
      {Words({"nomatch"}), {}},
      {Words({"\"", "a\"b"}), {}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    std::string words;
    for (const std::string& w : c.words) words += U8(w) + "|";
    EXPECT_EQ(Addresses(history->Find(c.words, 8)), c.found) << words;
  }
  const std::vector<HistoryEntry> found = history->Find(Words({"xinwen"}), 8);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(U8(found[0].title), "新闻");
  EXPECT_EQ(found[0].visits, 3);
  EXPECT_EQ(history->Find(Words({"example"}), 1).size(), 1u);  // the limit
  // Six visits went to four addresses, and Recent lists each address once.
  EXPECT_EQ(history->Recent({}, 100).size(), 4u);
}

TEST_F(HistoryStoreTest, ANewTitleIsFoundAndTheOldOneNoMore) {
  OpenHistory history(File());
  Visit(*history, "http://t.example/", "旧的标题 alpha");
  // The new readings go in with the new title; old ones left behind would keep the page findable
  // under its former pinyin.
  history->Retitle("http://t.example/", Gb("新闻 beta"), ReadingsOf(Gb("新闻 beta")));
  history.Restart();
  EXPECT_TRUE(history->Find(Words({"alpha"}), 8).empty());
  // The reading of 旧的, which must vanish together with the characters.
  EXPECT_TRUE(history->Find(Words({"jiude"}), 8).empty());
  EXPECT_TRUE(history->Find(Words({"旧"}), 8).empty());
  for (const char* word : {"beta", "xinwen", "xw", "新闻"})
    EXPECT_EQ(history->Find(Words({word}), 8).size(), 1u) << word;
  // A title of a page never visited adds nothing.
  history->Retitle("http://never.example/", Gb("无"), "wu");
  history.Restart();
  // One entry proves both halves: the retitled page was changed in place, and the title for the
  // unvisited address made no row.
  EXPECT_EQ(history->Recent({}, 100).size(), 1u);
}

TEST_F(HistoryStoreTest, ForgettingOneOrAllLeavesNothingToFind) {
  OpenHistory history(File());
  Visit(*history, "http://a.example/alpha", "Alpha");
  Visit(*history, "http://b.example/bravo", "Bravo");
  history.Restart();
  const std::vector<HistoryEntry> a = history->Find(Words({"alpha"}), 8);
  ASSERT_EQ(a.size(), 1u);
  // Forgetting goes by the entry's id, so the page has to be looked up first; the id is taken
  // after the restart, from the reopened file.
  history->Forget(a[0].id);
  history.Restart();
  EXPECT_TRUE(history->Find(Words({"alpha"}), 8).empty());
  EXPECT_EQ(Addresses(history->Recent({}, 8)), std::vector<std::string>{"http://b.example/bravo"});
  history->ForgetAll();
  history.Restart();
  EXPECT_TRUE(history->Recent({}, 8).empty());
  EXPECT_TRUE(history->Find(Words({"bravo"}), 8).empty());
  // Two letters hold no trigram, so this also covers a search that a trigram index cannot answer.
  EXPECT_TRUE(history->Find(Words({"br"}), 8).empty());
  // SQLite answers with the single row "ok" when it finds the database's structure intact.
  EXPECT_EQ(Sql(File(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

TEST_F(HistoryStoreTest, RecentIsNewestFirstAndEntriesOlderThanNinetyDaysAreDropped) {
  { OpenHistory made(File()); }  // the tables
  // last_visit counts seconds since the epoch, so the ages below are seconds too.
  const long long now = time(nullptr), day = 24 * 60 * 60;
  const struct {
    const char* address;
    long long age;
  } rows[] = {{"http://two-days.example/", 2 * day},
              {"http://today.example/", 60},
              {"http://89-days.example/", 89 * day},
              {"http://91-days.example/", 91 * day},
              {"http://year.example/", 365 * day}};
  // RecordVisit takes no time, so old visits can only be made by writing rows directly. The
  // address is also put into folded, the text in which the search for "days" below has to find it.
  for (const auto& r : rows)
    Sql(File(), "INSERT INTO pages(address, title, folded, last_visit) VALUES ('" +
                    std::string(r.address) + "', 'T', '" + r.address + "', " +
                    std::to_string(now - r.age) + ")");
  OpenHistory history(File());
  EXPECT_EQ(Addresses(history->Recent({}, 10)),
            (std::vector<std::string>{"http://today.example/", "http://two-days.example/",
                                      "http://89-days.example/"}));
  // "today" does not contain "days", and the 91-day page would match but is too old, so two
  // remain.
  EXPECT_EQ(Addresses(history->Recent(Words({"days"}), 10)),
            (std::vector<std::string>{"http://two-days.example/", "http://89-days.example/"}));
  EXPECT_EQ(Addresses(history->Recent({}, 2)),
            (std::vector<std::string>{"http://today.example/", "http://two-days.example/"}));
}

// A word in thousands of pages goes along the order asked for instead of the trigram index: the
// same pages come first either way.
TEST_F(HistoryStoreTest, AWordInThousandsOfPagesFindsTheFirstOnesOfEachOrder) {
  { OpenHistory made(File()); }
  // Page i was last visited at now - 4000 + i, so a higher number is always later and none lies in
  // the future. Visits run from 1 to 7 as 1 + i % 7. The folded column is the address and the
  // title in lower case, each ended by a newline, as the search expects to find them.
  Sql(File(),
      "INSERT INTO pages(address, title, folded, last_visit, visits) "
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3100) "
      "SELECT 'http://common.example/' || i, 'Common ' || i, "
      "lower('http://common.example/' || i || char(10) || 'Common ' || i || char(10)), "
      "strftime('%s', 'now') - 4000 + i, 1 + i % 7 FROM n");
  OpenHistory history(File());
  auto at = [](std::initializer_list<int> pages) {
    std::vector<std::string> out;
    for (int i : pages) out.push_back("http://common.example/" + std::to_string(i));
    return out;
  };
  // The most visited (i % 7 == 6), the latest of them first.
  EXPECT_EQ(Addresses(history->Find(Words({"common"}), 3)), at({3100, 3093, 3086}));
  EXPECT_EQ(Addresses(history->Find(Words({"COMMON", "example"}), 3)), at({3100, 3093, 3086}));
  EXPECT_EQ(Addresses(history->Find(Words({"common", "co"}), 3)), at({3100, 3093, 3086}));
  // Page 3099 has six visits, so hundreds of pages rank before it; the second word must be applied
  // before the limit of 3, or nothing would be left.
  EXPECT_EQ(Addresses(history->Find(Words({"common", "3099"}), 3)), at({3099}));
  // Recent goes by time alone, so neighbouring pages follow each other, where Find steps by seven.
  EXPECT_EQ(Addresses(history->Recent(Words({"common"}), 3)), at({3100, 3099, 3098}));
  EXPECT_EQ(Addresses(history->Recent(Words({"co"}), 2)), at({3100, 3099}));
  // The limit exceeds the number of rows, so a hidden cap on matches would show here.
  EXPECT_EQ(history->Recent(Words({"common"}), 5000).size(), 3100u);
}

// Reads in binary mode so that two files can be compared byte for byte; a file that cannot be
// opened gives an empty string.
std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Files beside the store named history.sqlite.broken-<time>.
std::vector<fs::path> Aside(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    // rfind with position 0 tests for the prefix. SQLite's -wal and -shm companions are left out
    // so that one moved database counts once.
    if (name.rfind("history.sqlite.broken-", 0) == 0 && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos)
      found.push_back(e.path());
  }
  return found;
}

TEST_F(HistoryStoreTest, ABrokenFileIsMovedAsideOnceAndANewOneBegun) {
  const struct {
    const char* what;
    std::function<void(const std::string& file)> breakIt;
  } cases[] = {
      {"not a database",
       [](const std::string& file) {
         // A SQLite file begins with a fixed header text, so this one fails from its first bytes.
         std::ofstream(file, std::ios::binary) << std::string(8192, 'x');
       }},
      {"pages overwritten inside",
       [](const std::string& file) {
         {
           // The inner scope closes the store before its file is damaged. 400 addresses of more
           // than 220 bytes make over 88,000 bytes, enough for the overwritten stretch to lie
           // inside the file.
           OpenHistory made(file);
           for (int i = 0; i < 400; ++i)
             made->RecordVisit("http://page.example/" + std::to_string(i) + std::string(200, 'p'),
                               "T", "");
         }
         // Moves everything from the write-ahead log into the main file and empties the log; pages
         // still in the log could hide the damage.
         Sql(file, "PRAGMA wal_checkpoint(TRUNCATE)");
         // Opened for reading and writing, because writing alone would empty the file first.
         std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
         // Bytes 24,576 to 40,959 are overwritten. The header stays intact, so the file still
         // looks like a database at its start.
         f.seekp(4096 * 6);
         f << std::string(4096 * 4, '\x5a');
       }},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    const std::string file = (folder.path() / "history.sqlite").string();
    c.breakIt(file);
    // Must be read before the store opens, since opening moves the file away.
    const std::string broken = Bytes(file);
    OpenHistory history(file);
    ASSERT_TRUE(history.opened) << c.what;
    EXPECT_TRUE(history->TakeStartedAnew()) << c.what;
    // Taking the notice clears it, so the user can be told once for each new beginning.
    EXPECT_FALSE(history->TakeStartedAnew()) << c.what << ": said once";
    EXPECT_TRUE(LoopUntil([&] { return history.changes >= 1; }))
        << c.what << ": the listeners hear";
    const std::vector<fs::path> aside = Aside(folder.path());
    ASSERT_EQ(aside.size(), 1u) << c.what;
    // The old file must be moved, not repaired or shortened, so that its content can still be
    // examined.
    EXPECT_EQ(Bytes(aside[0]), broken) << c.what << ": kept as it was";
    // The new file keeps visits, and the next start finds nothing wrong with it.
    history->RecordVisit("http://after.example/", "T", "");
    history.Restart();
    EXPECT_FALSE(history->TakeStartedAnew()) << c.what;
    EXPECT_EQ(Addresses(history->Recent({}, 10)), std::vector<std::string>{"http://after.example/"})
        << c.what;
    // Still one: the second start accepted the new file and moved nothing more.
    EXPECT_EQ(Aside(folder.path()).size(), 1u) << c.what;
  }
}

TEST_F(HistoryStoreTest, TheFileLivesInAPrivateFolderOfTheUsersData) {
  // Must be set before HistoryPath is called, which builds its answer from this variable.
  setenv("XDG_DATA_HOME", (m_folder.path() / "data").c_str(), 1);
  const std::string path = gtk::HistoryPath();
  EXPECT_EQ(path, (m_folder.path() / "data" / "kivo-browser" / "history.sqlite").string());
  struct stat st {};
  // The store has not been opened yet, so asking for the path must itself create the folder.
  ASSERT_EQ(stat((m_folder.path() / "data" / "kivo-browser").c_str(), &st), 0);
  // The mask drops the file type bits; what remains must give access to the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  OpenHistory history(path);
  // WAL mode is recorded in the database file, so this separate connection sees what the store
  // chose.
  EXPECT_EQ(Sql(path, "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
}

// Another copy holds the write lock for seconds: recording returns at once every time, and
// what was recorded lands once the lock is free, with no error said.
TEST_F(HistoryStoreTest, RecordingNeverWaitsForALockAndLosesNothingToIt) {
  OpenHistory history(File());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock at once, without any write. In WAL mode readers carry on, which
  // is why the search below can run and come back empty.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  auto longest = std::chrono::nanoseconds(0);
  for (int i = 0; i < 50; ++i) {
    const auto start = std::chrono::steady_clock::now();
    history->RecordVisit("http://held.example/" + std::to_string(i), "T", "");
    // Keeps the worst call, because a single long wait would freeze the caller even if the average
    // were low.
    longest = std::max(longest, std::chrono::steady_clock::now() - start);
    // 50 pauses of 20 ms keep the lock held for at least a second, so writes are tried against it
    // again and again.
    g_usleep(20000);
  }
  EXPECT_LT(longest, std::chrono::milliseconds(50)) << "a write waited for the lock";
  EXPECT_TRUE(history->Find(Words({"held"}), 100).empty());  // not yet: the lock is held
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // The waiting visits land some time after the lock is freed, so the search is repeated until all
  // 50 are there.
  EXPECT_TRUE(LoopUntil([&] { return history->Find(Words({"held"}), 100).size() == 50; }, 20000))
      << history->Find(Words({"held"}), 100).size();
}

}  // namespace
}  // namespace kivo::test
