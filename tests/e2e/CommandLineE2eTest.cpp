// The command line as a user gives it: a local page by its path or its file:// address (as a
// file manager hands it over), and --version and --help from a terminal without a display.
#include <glibmm/spawn.h>

#include "tests/e2e/LiveProgram.h"

namespace kivo::test {
namespace {

namespace fs = std::filesystem;

class CommandLineE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveIniFiles();
    m_dir = fs::temp_directory_path() / ("kivo-cmdline-" + std::to_string(getpid()));
    fs::create_directories(m_dir);
    m_page = m_dir / "本地 页面.html";
    std::ofstream(m_page) << "<html><head><meta charset=\"utf-8\"><title>本地页面</title></head>"
                             "<body>本地</body></html>";
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // Starts the program on one argument from the page's folder; the page must show.
  void OpensThePage(const std::string& argument) {
    const fs::path before = fs::current_path();
    fs::current_path(m_dir);
    LiveProgram live({argument});
    live.Run([&] {
      EXPECT_TRUE(live.WaitForTitle(live.Box(1), "本地页面")) << argument;
      EXPECT_TRUE(WaitFor([&] { return live.Caption() == "本地页面 - KIVO浏览器M1"; }))
          << live.Caption();
      const std::string address = U8(live.P().boxes.Address(live.Box(1)));
      EXPECT_EQ(address.rfind("file://", 0), 0u) << address;
      EXPECT_TRUE(live.Prog().globals.ProxyCaption.empty());
      Screenshot("local-page.png");
    });
    fs::current_path(before);
    EXPECT_FALSE(fs::exists(RunDirectory() + "/Collection.ini"));  // the address form
  }

  fs::path m_dir, m_page;
};

TEST_F(CommandLineE2e, ALocalPageOpensByItsRelativePath) {
  OpensThePage("本地 页面.html");
}

TEST_F(CommandLineE2e, ALocalPageOpensByItsAbsolutePath) {
  OpensThePage(m_page.string());
}

TEST_F(CommandLineE2e, ALocalPageOpensByItsFileAddress) {
  gchar* uri = g_filename_to_uri(m_page.c_str(), nullptr, nullptr);
  ASSERT_NE(uri, nullptr);
  const std::string address = uri;
  g_free(uri);
  OpensThePage(address);
}

// The real executable, copied to a folder of its own, run with no display at all.
TEST(CommandLineE2eNoDisplay, VersionAndHelpAnswerOnStandardOutputAndExitWithZero) {
  const fs::path dir = fs::temp_directory_path() / ("kivo-nodisplay-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::copy_file(KIVO_BINARY, dir / "kivo", fs::copy_options::overwrite_existing);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string var = *e;
    if (var.rfind("DISPLAY=", 0) != 0 && var.rfind("WAYLAND_DISPLAY=", 0) != 0) env.push_back(var);
  }
  const struct {
    const char* option;
    std::vector<std::string> shown;
  } cases[] = {{"--version", {"KIVO浏览器M1 M1.2.55\n"}},
               {"--help", {"用法：", "kivo 网址", "kivo 主机:端口 网址", "file:", "--version"}}};
  for (const auto& c : cases) {
    std::string out, err;
    int status = -1;
    Glib::spawn_sync(dir.string(), std::vector<std::string>{(dir / "kivo").string(), c.option}, env,
                     Glib::SpawnFlags::SPAWN_DEFAULT, {}, &out, &err, &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.option << ": " << err;
    if (c.shown.size() == 1) {
      EXPECT_EQ(out, c.shown[0]) << c.option;
    }
    for (const std::string& part : c.shown)
      EXPECT_NE(out.find(part), std::string::npos) << c.option << ": " << out;
    EXPECT_EQ(err, "") << c.option;
  }
  // Nothing was written beside it: the browser itself did not start.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kivo::test
