// What the download tests share: a loopback server of files, a private download folder
// (the desktop's download folder for this process), and checks of what was saved in it.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "tests/e2e/LiveProgram.h"
#include "ui8/MainWindow.h"

namespace kivo::test {

namespace fs = std::filesystem;

// Byte i of every file the server sends is i % 251.
inline bool IsPattern(const std::string& path, std::int64_t size) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> buffer(1 << 20);
  std::int64_t at = 0;
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const std::streamsize n = in.gcount();
    for (std::streamsize i = 0; i < n; ++i, ++at)
      if (static_cast<unsigned char>(buffer[static_cast<size_t>(i)]) != at % 251) return false;
  }
  return at == size;
}

inline std::string Hex(const std::string& bytes) {
  static const char* hex = "0123456789abcdef";
  std::string h;
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    h += {hex[c >> 4], hex[c & 15]};
  }
  return h;
}

class DownloadsE2e : public ::testing::Test {
 protected:
  DownloadsE2e() : server(KIVO_SOURCE_DIR "/tests/e2e/downloads.py") {}

  void SetUp() override {
    RemoveIniFiles();
    char pattern[] = "/tmp/kivo-downloads-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    folder = root + "/下载 folder";  // a space and Chinese in the path, and made by the program
    fs::create_directories(root + "/config");
    std::ofstream(root + "/config/user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"" << folder << "\"\n";
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    g_reload_user_special_dirs_cache();
  }
  void TearDown() override { fs::remove_all(root); }

  // Every name in the download folder, hidden ones too.
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    if (!fs::exists(folder)) return names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The saved file is complete, the pattern's bytes, and not executable.
  void ExpectSaved(const std::string& name, std::int64_t size) {
    const std::string path = folder + "/" + name;
    ASSERT_TRUE(fs::exists(path)) << name;
    EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(path)), size) << name;
    EXPECT_TRUE(IsPattern(path, size)) << name;
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0111, 0u) << name << " is executable";
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(folder));
  }
  // Whether what is in the download folder is running downloads' private folders alone, as
  // many as count: directories of the program's (no links) that no one else may enter.
  bool OnlyPrivateFolders(size_t count) {
    const std::vector<std::string> names = Files();
    if (names.size() != count) return false;
    for (const std::string& name : names) {
      struct stat st {};
      if (name.rfind(".kivo-download-", 0) != 0 || lstat((folder + "/" + name).c_str(), &st) != 0 ||
          !S_ISDIR(st.st_mode) || (st.st_mode & 0777) != 0700 || st.st_uid != geteuid())
        return false;
    }
    return true;
  }
  static std::string StatusBar(LiveProgram& live) {
    auto* box = dynamic_cast<Gtk::Box*>(live.Widget(ui8::MainWindow::状态条1));
    if (!box || box->get_children().empty()) return "?";
    auto* label = dynamic_cast<Gtk::Label*>(box->get_children().front());
    return label ? std::string(label->get_text()) : "?";
  }
  bool WaitForStatus(LiveProgram& live, const std::string& text, int ms = 20000) {
    const bool seen = WaitFor([&] { return StatusBar(live) == text; }, ms);
    EXPECT_TRUE(seen) << "status bar: " << StatusBar(live) << "; waited for " << text;
    return seen;
  }
  bool WaitForStatusStart(LiveProgram& live, const std::string& start, int ms = 20000) {
    const bool seen = WaitFor([&] { return StatusBar(live).rfind(start, 0) == 0; }, ms);
    EXPECT_TRUE(seen) << "status bar: " << StatusBar(live) << "; waited for " << start;
    return seen;
  }
  // The page the downloads start from; it stays in its tab throughout.
  void OpenPage(LiveProgram& live) { ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Downloads")); }
  void ExpectPageStayed(LiveProgram& live) {
    EXPECT_EQ(U8(live.P().boxes.Title(live.Box(1))), "Downloads");
    EXPECT_EQ(U8(live.P().boxes.Address(live.Box(1))), server.Url("/page.html"));
    EXPECT_EQ(live.Prog().globals.BrowserList.Length(), 1) << "no tab of its own";
  }
  void ClickPage(LiveProgram& live, int y) {
    Gtk::Widget* page = live.Widget(ui8::MainWindow::超文本浏览框1);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(WaitForPageDrawn(page));
    Click(*page, 100, y);
  }

  PageServer server;
  std::string root, folder;
};

}  // namespace kivo::test
