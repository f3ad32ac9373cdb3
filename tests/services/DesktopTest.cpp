// The run directory, and handing an address to the desktop's default browser. The default
// browser here is a script of the test's own, registered in a private XDG folder tree.
#include <giomm/init.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/gtk/downloads/Downloads.h"
#include "platform/gtk/system/Desktop.h"
#include "platform/gtk/system/Language.h"

namespace kivo::gtk {
namespace {

namespace fs = std::filesystem;

fs::path g_root;  // private XDG tree, made by main() before GLib reads the environment

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the script was started with: its argument count, then one argument a line.
std::string WaitForLaunch(const fs::path& record) {
  for (int i = 0; i < 200 && !fs::exists(record); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::string text = Slurp(record);
  fs::remove(record);
  return text;
}

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    m_had = std::getenv(name) != nullptr;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_had)
      setenv(m_name, m_old.c_str(), 1);
    else
      unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::string m_old;
  bool m_had = false;
};

TEST(RunDirectory, IsTheExecutableFolderWhenWritable) {
  std::string exe = fs::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(RunDirectory(), fs::path(exe).parent_path().string());
  fs::path folder = g_root / "portable";
  fs::create_directories(folder);
  EXPECT_EQ(RunDirectoryFor(folder.string() + "/"), folder.string());
  EXPECT_TRUE(fs::is_empty(folder));  // the write probe leaves nothing behind
  // A portable copy may lie in a folder that merely is named like a system one.
  fs::path lookalike = g_root / "usr" / "bin";
  fs::create_directories(lookalike);
  EXPECT_EQ(RunDirectoryFor(lookalike.string()), lookalike.string());
}

// A program killed at any moment leaves no file behind: finding out creates none.
TEST(RunDirectory, FindingOutWhetherTheFolderCanBeWrittenCreatesNothing) {
  fs::path folder = g_root / "watched";
  fs::create_directories(folder);
  const int watch = inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(RunDirectoryFor(folder.string()), folder.string());
  char events[4096];
  EXPECT_LT(read(watch, events, sizeof events), 0) << "a file was created in the folder";
  EXPECT_EQ(errno, EAGAIN);
  close(watch);
}

TEST(RunDirectory, FallsBackToConfigFolderAndCreatesIt) {
  fs::path config = g_root / "run-config";
  ScopedEnv xdg("XDG_CONFIG_HOME", config.c_str());
  // /proc exists but takes no new files, even from root; an installed copy's folder belongs to
  // the system, also where root may write it.
  for (std::string folder :
       {"/proc", "/no/such/folder", "", "/usr/bin", "/usr/local/bin/", "/usr", "/bin"}) {
    EXPECT_EQ(RunDirectoryFor(folder), (config / "kivo-browser").string()) << folder;
  }
  EXPECT_TRUE(fs::is_directory(config / "kivo-browser"));
}

TEST(RunDirectory, WithoutXdgConfigHomeUsesDotConfigInHome) {
  fs::path home = g_root / "home";
  fs::create_directories(home);
  ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
  ScopedEnv homeVar("HOME", home.c_str());
  EXPECT_EQ(RunDirectoryFor("/proc"), (home / ".config" / "kivo-browser").string());
  EXPECT_TRUE(fs::is_directory(home / ".config" / "kivo-browser"));
}

TEST(OpenInDefaultBrowser, HandsTheAddressOverAsOneArgumentWithoutShell) {
  std::string address = "http://127.0.0.1:9/a?x=1&y=$(touch${IFS}" + g_root.string() +
                        "/PWNED)&z=`touch${IFS}" + g_root.string() + "/PWNED2`;echo";
  ASSERT_TRUE(OpenInDefaultBrowser(address));
  EXPECT_EQ(WaitForLaunch(g_root / "launched"), "1\n" + address + "\n");
  EXPECT_FALSE(fs::exists(g_root / "PWNED"));
  EXPECT_FALSE(fs::exists(g_root / "PWNED2"));

  ASSERT_TRUE(OpenInDefaultBrowser("https://example.invalid/页面"));
  EXPECT_EQ(WaitForLaunch(g_root / "launched"), "1\nhttps://example.invalid/页面\n");
}

TEST(OpenInDefaultBrowser, GivesTheBrowserTheUsersOwnLanguage) {
  // The program's own texts from GTK and WebKit are Chinese; the user's browser keeps theirs.
  ScopedEnv lang("LANG", "C"), language("LANGUAGE", "de"), all("LC_ALL", nullptr);
  ChooseChineseTranslations();
  EXPECT_STREQ(std::getenv("LANGUAGE"), "zh_CN");
  EXPECT_STREQ(std::getenv("LC_ALL"), "C.UTF-8");
  ASSERT_TRUE(OpenInDefaultBrowser("http://127.0.0.1:9/"));
  EXPECT_EQ(WaitForLaunch(g_root / "launched"), "1\nhttp://127.0.0.1:9/\n");
  EXPECT_EQ(Slurp(g_root / "launched.env"), "de\nunset\n");
}

TEST(OpenInDefaultBrowser, FailsWhenNothingHandlesTheAddress) {
  EXPECT_FALSE(OpenInDefaultBrowser("kivo-no-such-scheme:x"));
  EXPECT_FALSE(OpenInDefaultBrowser(""));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(fs::exists(g_root / "launched"));
}

TEST(DownloadFolder, IsTheDesktopsDownloadFolderMadeWhenMissing) {
  const fs::path folder = g_root / "文件 下载";
  Write(g_root / "config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"" + folder.string() + "\"\n");
  g_reload_user_special_dirs_cache();
  EXPECT_EQ(DownloadFolder(), folder.string());
  EXPECT_TRUE(fs::is_directory(folder));
  fs::remove(g_root / "config/user-dirs.dirs");
  g_reload_user_special_dirs_cache();
}

TEST(DownloadFolder, WithoutOneIsDownloadsInHome) {
  const fs::path home = g_root / "home-downloads";
  fs::create_directories(home);
  ScopedEnv homeVar("HOME", home.c_str());
  fs::remove(g_root / "config/user-dirs.dirs");
  g_reload_user_special_dirs_cache();
  // GLib reads HOME once: this process has not asked before.
  ASSERT_EQ(std::string(g_get_home_dir()), home.string());
  EXPECT_EQ(DownloadFolder(), (home / "Downloads").string());
  EXPECT_TRUE(fs::is_directory(home / "Downloads"));
}

void MakeXdgTree() {
  char pattern[] = "/tmp/kivo-desktop-XXXXXX";
  g_root = mkdtemp(pattern);
  fs::path script = g_root / "record.sh";
  Write(script,
        "#!/bin/sh\n"
        "out=\"$(dirname \"$0\")/launched\"\n"
        "printf '%s\\n' \"$#\" > \"$out.tmp\"\n"
        "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.tmp\"; done\n"
        "printf '%s\\n' \"${LANGUAGE-unset}\" \"${LC_ALL-unset}\" > \"$out.env\"\n"
        "mv \"$out.tmp\" \"$out\"\n");
  chmod(script.c_str(), 0755);
  Write(g_root / "data/applications/kivo-test-browser.desktop",
        "[Desktop Entry]\nType=Application\nName=Test browser\nNoDisplay=true\n"
        "Exec=" +
            script.string() +
            " %u\n"
            "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
  Write(g_root / "config/mimeapps.list",
        "[Default Applications]\n"
        "x-scheme-handler/http=kivo-test-browser.desktop\n"
        "x-scheme-handler/https=kivo-test-browser.desktop\n");
  setenv("XDG_DATA_HOME", (g_root / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (g_root / "config").c_str(), 1);
  setenv("XDG_DATA_DIRS", (g_root / "no-system-data").c_str(), 1);
  setenv("XDG_CONFIG_DIRS", (g_root / "no-system-config").c_str(), 1);
  // GLib reads these once; fix them now, before a test changes XDG_CONFIG_HOME for itself.
  g_get_user_data_dir();
  g_get_user_config_dir();
  g_get_system_data_dirs();
  g_get_system_config_dirs();
}

}  // namespace
}  // namespace kivo::gtk

int main(int argc, char** argv) {
  kivo::gtk::MakeXdgTree();
  Gio::init();  // as the program's toolkit start does: GIO errors arrive as their own types
  testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  std::filesystem::remove_all(kivo::gtk::g_root);
  return rc;
}
