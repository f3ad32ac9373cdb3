// Crash safety of the ini files: a writer killed (SIGKILL) at random moments, hundreds of
// times, leaves each file holding a whole version, the last one it reported or the one it was
// writing, never a cut or empty file; what it leaves behind misleads no later start. Two
// programs writing one file at once lose no key.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/gtk/files/IniFile.h"
#include "tests/reliability/IniValues.h"

namespace kivo::test {
namespace {

namespace fs = std::filesystem;
using gtk::IniRead;
using gtk::IniWrite;

constexpr int kTrials = 300;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The temporaries a write leaves when it is killed before its rename: ".NAME.XXXXXX".
std::vector<std::string> Temporaries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename();
    if (name.size() > 1 && name[0] == '.') names.push_back(name);
  }
  return names;
}

class IniCrashTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kivo-ini-crash-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    m_model = m_dir / "model";
    fs::create_directory(m_model);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // The whole file IniWrite makes from the starting file with value n: what a version is.
  std::string VersionOf(const std::string& file, const std::string& section, const std::string& key,
                        long n) {
    const fs::path model = m_model / file;
    WriteBytes(model, m_start.at(file));
    EXPECT_TRUE(IniWrite(model.string(), section, key, ValueFor(n)));
    return ReadBytes(model);
  }

  // Files the program would have: other keys and comments that every write must keep.
  void MakeStartingFiles() {
    m_start[kSetSaveFile] = std::string("; \xc9\xe8\xd6\xc3\n[") + kHomeSection + "]\n" + kHomeKey +
                            "=" + ValueFor(-1) + "\n\n[other]\nkept=yes\n";
    m_start[kCollectionFile] = std::string("[") + kBookmarkSection + "]\n" + kBookmarkKey + "=" +
                               ValueFor(-1) + "\n\xca\xd5\xb2\xd8\xc8\xb7\xc8\xcf=about:Tabs\n";
    // Each starting file as a write leaves it, so that the version of -1 is the file itself.
    for (auto& [file, bytes] : m_start) {
      WriteBytes(m_dir / file, bytes);
      const bool home = file == kSetSaveFile;
      ASSERT_TRUE(IniWrite((m_dir / file).string(), home ? kHomeSection : kBookmarkSection,
                           home ? kHomeKey : kBookmarkKey, ValueFor(-1)));
      bytes = ReadBytes(m_dir / file);
    }
  }

  fs::path m_dir, m_model;
  std::map<std::string, std::string> m_start;
};

// Starts the writer on the folder; its reports arrive on the returned pipe.
pid_t StartWriter(const std::vector<std::string>& args, int* reports) {
  int out[2];
  if (pipe(out) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    std::string binary = KIVO_INI_WRITER;
    argv.push_back(binary.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  *reports = out[0];
  return pid;
}

// The last number reported for each file ('S', 'C'), -1 for none.
// What the writer has reported so far, without waiting for more.
void TakeReports(int fd, std::string& text, int waitMs) {
  pollfd p{fd, POLLIN, 0};
  char buffer[4096];
  while (poll(&p, 1, waitMs) > 0 && (p.revents & POLLIN)) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    waitMs = 0;
  }
}

// The last number reported for each file ('S', 'C'), -1 for none, once the writer is gone.
void ReadReports(int fd, std::string text, long& lastS, long& lastC) {
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  close(fd);
  std::istringstream lines(text);
  char file = 0;
  long n = 0;
  while (lines >> file >> n) (file == 'S' ? lastS : lastC) = n;
}

TEST_F(IniCrashTest, KilledWriterLeavesOldOrNewFileNeverACutOne) {
  MakeStartingFiles();
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> pauseUs(0, 30000);
  std::map<std::string, long> held = {{kSetSaveFile, -1}, {kCollectionFile, -1}};
  std::map<std::pair<std::string, long>, std::string> versions;
  auto version = [&](const std::string& file, long n) -> const std::string& {
    auto it = versions.find({file, n});
    if (it != versions.end()) return it->second;
    const bool home = file == kSetSaveFile;
    return versions[{file, n}] = VersionOf(file, home ? kHomeSection : kBookmarkSection,
                                           home ? kHomeKey : kBookmarkKey, n);
  };
  int lost = 0, leftBehind = 0, writes = 0;

  for (int trial = 0; trial < kTrials && lost == 0; ++trial) {
    const long first = std::max(held[kSetSaveFile], held[kCollectionFile]) + 1;
    int reports = -1;
    const pid_t pid = StartWriter({"loop", m_dir.string(), std::to_string(first)}, &reports);
    ASSERT_GT(pid, 0);
    // One trial in ten kills the writer as it starts; the others once it is writing (its
    // first report is in), at a random moment of the writes that follow.
    std::string early;
    if (trial % 10 != 0) TakeReports(reports, early, 5000);
    usleep(static_cast<useconds_t>(pauseUs(random)));
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
    long reported[2] = {-1, -1};
    ReadReports(reports, early, reported[0], reported[1]);
    int k = 0;
    for (const char* file : {kSetSaveFile, kCollectionFile}) {
      const long r = reported[k++];
      writes += r >= 0 ? static_cast<int>(r - first + 1) : 0;
      // The last version reported, or the one the writer was in the middle of.
      const long old = r >= 0 ? r : held[file];
      const long next = r >= 0 ? r + 1 : first;
      const std::string bytes = ReadBytes(m_dir / file);
      if (bytes == version(file, old)) {
        held[file] = old;
      } else if (bytes == version(file, next)) {
        held[file] = next;
      } else {
        ++lost;
        ADD_FAILURE() << "trial " << trial << ": " << file << " holds " << bytes.size()
                      << " bytes, neither version " << old << " nor " << next;
        continue;
      }
      // A start after the crash reads the file's own value, whatever lies beside it.
      const bool home = std::string(file) == kSetSaveFile;
      EXPECT_EQ(IniRead((m_dir / file).string(), home ? kHomeSection : kBookmarkSection,
                        home ? kHomeKey : kBookmarkKey),
                ValueFor(held[file]))
          << "trial " << trial;
    }
    leftBehind += static_cast<int>(Temporaries(m_dir).size());
  }
  std::printf(
      "kill trials: %d, writes completed: %d, files lost: %d, temporaries left "
      "behind by kills (removed by the next write): %d\n",
      kTrials, writes, lost, leftBehind);
  EXPECT_EQ(lost, 0);
  EXPECT_GT(writes, kTrials) << "the writer hardly wrote: the trials tested little";
  // The next write of each file clears what the kills left beside it.
  ASSERT_TRUE(IniWrite((m_dir / kSetSaveFile).string(), kHomeSection, kHomeKey, "http://a/"));
  ASSERT_TRUE(IniWrite((m_dir / kCollectionFile).string(), kBookmarkSection, kBookmarkKey, "b"));
  EXPECT_TRUE(Temporaries(m_dir).empty());
}

TEST_F(IniCrashTest, StaleTemporaryIsNeverReadAndGoesWithTheNextWrite) {
  const fs::path file = m_dir / kSetSaveFile;
  WriteBytes(file, std::string("[") + kHomeSection + "]\n" + kHomeKey + "=http://real/\n");
  // What a writer killed before its rename leaves: a whole other version, or a cut one.
  const fs::path whole = m_dir / (std::string(".") + kSetSaveFile + ".Ab12Cd");
  const fs::path cut = m_dir / (std::string(".") + kSetSaveFile + ".zz99zz");
  WriteBytes(whole, std::string("[") + kHomeSection + "]\n" + kHomeKey + "=http://stale/\n");
  WriteBytes(cut, std::string("[") + kHomeSection + "]\n" + kHomeKey + "=http://st");
  const fs::path other = m_dir / ".Collection.ini.Qq00Qq";  // another file's: not ours to touch
  WriteBytes(other, "x");
  EXPECT_EQ(IniRead(file.string(), kHomeSection, kHomeKey), "http://real/");
  ASSERT_TRUE(IniWrite(file.string(), "other", "k", "v"));
  EXPECT_FALSE(fs::exists(whole));
  EXPECT_FALSE(fs::exists(cut));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_EQ(IniRead(file.string(), kHomeSection, kHomeKey), "http://real/");
  EXPECT_EQ(IniRead(file.string(), "other", "k"), "v");
}

TEST_F(IniCrashTest, TwoWritersOfOneFileLoseNoKey) {
  constexpr int kKeys = 200;
  const fs::path file = m_dir / kCollectionFile;
  WriteBytes(file, std::string("[") + kBookmarkSection + "]\n" + kBookmarkKey + "=http://b/\n");
  int outA = -1, outB = -1;
  const pid_t a = StartWriter({"keys", file.string(), "a", std::to_string(kKeys)}, &outA);
  const pid_t b = StartWriter({"keys", file.string(), "b", std::to_string(kKeys)}, &outB);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  for (pid_t pid : {a, b}) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed: " << status;
  }
  close(outA);
  close(outB);
  int missing = 0;
  for (const char* name : {"a", "b"})
    for (int i = 0; i < kKeys; ++i)
      if (IniRead(file.string(), kBookmarkSection, name + std::to_string(i)) != std::to_string(i))
        ++missing;
  std::printf("two writers, %d keys each: %d lost\n", kKeys, missing);
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(IniRead(file.string(), kBookmarkSection, kBookmarkKey), "http://b/");
}

}  // namespace
}  // namespace kivo::test
