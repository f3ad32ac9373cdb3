// Downloads end to end: the real program saves what a loopback server hands it into a private
// download folder, under safe names, with the status bar, the download window and the question
// on closing as a user sees them.
#include <iostream>

#include "tests/e2e/DownloadFolder.h"
#include "ui8/DownloadWindow.h"
#include "ui8/MainWindow.h"

namespace kivo::test {
namespace {

namespace dw8 = ui8::DownloadWindow;
namespace mw8 = ui8::MainWindow;

// What the user does, and the name the file is saved under.
struct SaveCase {
  const char* name;
  std::string disposition;  // for /cd: the header as the server sends it
  int linkY;                // otherwise a link on the page, by its height
  std::string saved;
  std::int64_t size;
};

class SavedAs : public DownloadsE2e, public testing::WithParamInterface<SaveCase> {};

TEST_P(SavedAs, SafelyInTheDownloadFolder) {
  const SaveCase& c = GetParam();
  LiveProgram live({server.Url("/page.html")});
  live.Run([&] {
    OpenPage(live);
    if (c.disposition.empty())
      ClickPage(live, c.linkY);
    else
      live.P().boxes.SetAddress(live.Box(1), Gb(server.Url("/cd?size=" + std::to_string(c.size) +
                                                           "&h=" + Hex(c.disposition))));
    WaitForStatus(live, "下载完成：" + c.saved);
    EXPECT_EQ(Files(), std::vector<std::string>{c.saved}) << "nothing else, no temporary";
    ExpectSaved(c.saved, c.size);
    if (c.disposition.empty()) ExpectPageStayed(live);
    EXPECT_EQ(U8(live.P().boxes.Title(live.Box(1))), "Downloads");
  });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SavedAs,
    testing::Values(
        SaveCase{"ZipLink", "", 20, "archive.zip", 100000},
        SaveCase{"DownloadAttribute", "", 60, "保存的名字.txt", 5000},
        SaveCase{"ChineseFilenameStar",
                 "attachment; filename=\"fallback.pdf\"; filename*=UTF-8''%E6%8A%A5%E5%91%8A.pdf",
                 0, "报告.pdf", 26000},
        // Raw bytes in filename=, as many servers send them: UTF-8 comes through whole; the
        // network layer replaces bytes that are not UTF-8, so of GBK and ISO-8859-1 only the
        // rest of the name is left.
        SaveCase{"RawUtf8", "attachment; filename=\"报告.txt\"", 0, "报告.txt", 1000},
        SaveCase{"RawGbk", "attachment; filename=\"\xb1\xa8\xb8\xe6.txt\"", 0, "下载.txt", 1000},
        SaveCase{"RawLatin1", "attachment; filename=\"caf\xe9.txt\"", 0, "caf_.txt", 1000},
        SaveCase{"GbkFilenameStar", "attachment; filename*=GBK''%B1%A8%B8%E6.txt", 0, "报告.txt",
                 1000},
        SaveCase{"Traversal", "attachment; filename=\"../../x\"", 0, "_.._x", 1000},
        SaveCase{"AbsolutePath", "attachment; filename=\"/etc/passwd\"", 0, "_etc_passwd", 1000},
        SaveCase{"Nul", "attachment; filename*=UTF-8''a%00b", 0, "ab", 1000},
        SaveCase{"LongName", "attachment; filename=\"" + std::string(296, 'n') + ".pdf\"", 0,
                 std::string(251, 'n') + ".pdf", 1000},
        SaveCase{"DotFile", "attachment; filename=\".bashrc\"", 0, "bashrc", 1000},
        SaveCase{"OnlyDots", "attachment; filename=\"....\"", 0, "cd", 1000}),
    [](const testing::TestParamInfo<SaveCase>& p) { return std::string(p.param.name); });

TEST_F(DownloadsE2e, TheSameFileTwiceGetsANumber) {
  LiveProgram live({server.Url("/page.html")});
  live.Run([&] {
    OpenPage(live);
    ClickPage(live, 20);
    WaitForStatus(live, "下载完成：archive.zip");
    ClickPage(live, 20);
    WaitForStatus(live, "下载完成：archive(1).zip");
    EXPECT_EQ(Files(), (std::vector<std::string>{"archive(1).zip", "archive.zip"}));
    ExpectSaved("archive.zip", 100000);
    ExpectSaved("archive(1).zip", 100000);
    ExpectPageStayed(live);
  });
}

TEST_F(DownloadsE2e, AConnectionClosedHalfWayFailsAndLeavesNothing) {
  LiveProgram live({server.Url("/page.html")});
  live.Run([&] {
    OpenPage(live);
    live.P().boxes.SetAddress(live.Box(1), Gb(server.Url("/half?size=3000000")));
    WaitForStatus(live, "下载失败：half（网络连接中断）");
    EXPECT_EQ(Files(), std::vector<std::string>{});
  });
}

// A body the server encodes arrives decoded: its length is not the announced one, which
// counts the encoded bytes. Random bytes come out longer from gzip, the pattern shorter.
TEST_F(DownloadsE2e, AGzipEncodedBodyIsSavedDecoded) {
  LiveProgram live({server.Url("/page.html")});
  live.Run([&] {
    OpenPage(live);
    live.P().boxes.SetAddress(live.Box(1), Gb(server.Url("/gzip?size=3000000&random=1")));
    WaitForStatus(live, "下载完成：gzip");
    ASSERT_EQ(Files(), std::vector<std::string>{"gzip"});
    EXPECT_EQ(fs::file_size(folder + "/gzip"), 3000000u);
    live.P().boxes.SetAddress(live.Box(1), Gb(server.Url("/gzip?size=2000000")));
    WaitForStatus(live, "下载完成：gzip(1)");
    ExpectSaved("gzip(1)", 2000000);
  });
}

// A length the server does not announce: the status bar shows what has arrived, and the end
// of the run cancels the download and leaves nothing.
TEST_F(DownloadsE2e, AnUnknownSizeShowsWhatHasArrived) {
  LiveProgram live({server.Url("/page.html")});
  const int code = live.Run([&] {
    OpenPage(live);
    live.P().boxes.SetAddress(live.Box(1),
                              Gb(server.Url("/slow?size=2726298&ms=60000&nolength=1")));
    ASSERT_TRUE(WaitForStatusStart(live, "正在下载 slow.txt（"));
    ASSERT_TRUE(WaitFor([&] { return StatusBar(live).find(" KB）") != std::string::npos; }))
        << StatusBar(live);
    const std::string line = StatusBar(live);
    EXPECT_EQ(line.find('%'), std::string::npos) << line;
    EXPECT_EQ(line.find(" / "), std::string::npos) << line;
    EXPECT_TRUE(OnlyPrivateFolders(1)) << Files().size();
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Files(), std::vector<std::string>{});
}

// A reply with no content is nothing to save: no file, no download line, the page as it was.
TEST_F(DownloadsE2e, NoContentIsNoDownload) {
  LiveProgram live({server.Url("/page.html")});
  live.Run([&] {
    OpenPage(live);
    live.P().boxes.SetAddress(live.Box(1), Gb(server.Url("/nocontent")));
    ASSERT_TRUE(WaitFor([&] { return server.Log().find("/nocontent") != std::string::npos; }))
        << "the request was made";
    Pump(1500);
    EXPECT_TRUE(live.P().downloads.DownloadList().empty());
    EXPECT_EQ(StatusBar(live).find("下载"), std::string::npos) << StatusBar(live);
    EXPECT_EQ(Files(), std::vector<std::string>{});
    EXPECT_EQ(U8(live.P().boxes.Title(live.Box(1))), "Downloads");
  });
}

// Progress at most a few times a second, then the window, live, and its 取消.
TEST_F(DownloadsE2e, ProgressShowsAndTheWindowCancels) {
  LiveProgram live({server.Url("/page.html")});
  live.Run([&] {
    OpenPage(live);
    auto* box = dynamic_cast<Gtk::Box*>(live.Widget(mw8::状态条1));
    ASSERT_NE(box, nullptr);
    auto* label = dynamic_cast<Gtk::Label*>(box->get_children().front());
    int changes = 0;
    sigc::connection counter =
        label->property_label().signal_changed().connect([&changes] { ++changes; });
    live.P().boxes.SetAddress(live.Box(1), Gb(server.Url("/slow?size=2726298&ms=60000")));
    ASSERT_TRUE(WaitForStatusStart(live, "正在下载 slow.txt（"));
    const auto start = std::chrono::steady_clock::now();
    changes = 0;
    Pump(3000);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    counter.disconnect();
    EXPECT_GE(changes, 2) << "the status bar follows the download";
    EXPECT_LE(changes / seconds, 5.0) << changes << " changes in " << seconds << " s";
    EXPECT_NE(StatusBar(live).find(" / 2.6 MB）"), std::string::npos) << StatusBar(live);
    Screenshot("download-status.png");
    EXPECT_TRUE(OnlyPrivateFolders(1))
        << "the download's own folder, nothing named: " << Files().size();

    bool cancelled = false;
    WhenShown(dw8::kName, [&](Gtk::Window& w) {
      EXPECT_EQ(w.get_title(), "下载 - KIVO浏览器M1");
      EXPECT_TRUE(w.get_modal());
      Gtk::Widget* heading = In(w, "列表1:0");
      ASSERT_NE(heading, nullptr);
      // The row follows the download while the window is open.
      auto* state = dynamic_cast<Gtk::Label*>(
          dynamic_cast<Gtk::Box*>(dynamic_cast<Gtk::Box*>(heading)->get_children().front())
              ->get_children()
              .at(1));
      ASSERT_NE(state, nullptr);
      const std::string first = state->get_text();
      EXPECT_EQ(first.rfind("正在下载（", 0), 0u) << first;
      EXPECT_TRUE(WaitFor([&] { return state->get_text() != first; }, 5000)) << first;
      ASSERT_NE(In(w, "列表1:0:打开"), nullptr);
      ASSERT_NE(In(w, "列表1:0:打开所在文件夹"), nullptr);
      Screenshot("download-window.png");
      ClickCentre(*In(w, "列表1:0:取消"));
      cancelled = WaitFor([&] { return state->get_text() == "已取消"; }, 5000);
      EXPECT_TRUE(WaitFor([&] { return In(w, "列表1:0:取消") == nullptr; }, 3000));
      ClickCentre(*In(w, dw8::按钮1));
    });
    ChooseMenuItem(mw8::菜单, mw8::菜单下载);
    EXPECT_TRUE(WaitFor([] { return FindWidget(dw8::kName, dw8::列表1) == nullptr; }, 5000));
    EXPECT_TRUE(cancelled);
    WaitForStatus(live, "下载已取消：slow.txt");
    EXPECT_TRUE(WaitFor([&] { return Files().empty(); }, 5000)) << Files().size();
    ExpectPageStayed(live);
  });
}

// The item of a context menu on screen whose label reads text (mnemonic marks aside).
Gtk::Widget* ContextMenuItem(const std::string& text) {
  for (auto* top : Gtk::Window::list_toplevels()) {
    if (!top->get_mapped()) continue;
    std::vector<GtkWidget*> pending{GTK_WIDGET(top->gobj())};
    while (!pending.empty()) {
      GtkWidget* w = pending.back();
      pending.pop_back();
      if (GTK_IS_MENU_ITEM(w) && gtk_widget_get_mapped(w)) {
        std::string label = gtk_menu_item_get_label(GTK_MENU_ITEM(w)) ?: "";
        label.erase(std::remove(label.begin(), label.end(), '_'), label.end());
        if (label == text) return Glib::wrap(w);
      }
      if (GTK_IS_CONTAINER(w)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(w));
        for (GList* c = children; c; c = c->next) pending.push_back(GTK_WIDGET(c->data));
        g_list_free(children);
      }
    }
  }
  return nullptr;
}

// WebKit's own context menu item for saving what a link points to.
TEST_F(DownloadsE2e, TheContextMenuDownloadsALink) {
  LiveProgram live({server.Url("/page.html")});
  live.Run([&] {
    OpenPage(live);
    Gtk::Widget* page = live.Widget(mw8::超文本浏览框1);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(WaitForPageDrawn(page));
    int x = 0, y = 0;
    ScreenPoint(*page, 40, 100, x, y);  // the image link's block
    Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y));
    Pump(150);  // the page has heard of the pointer over the link before it is pressed
    Xdo("click 3");
    Gtk::Widget* item = nullptr;
    // WebKit's own item, in the program's language.
    ASSERT_TRUE(WaitFor([&] { return (item = ContextMenuItem("下载链接的文件(D)")); }, 5000))
        << "no context menu with a download item";
    ClickCentre(*item);
    WaitForStatus(live, "下载完成：picture.png");
    EXPECT_EQ(Files(), std::vector<std::string>{"picture.png"});
    ExpectSaved("picture.png", 3000);
    ExpectPageStayed(live);
  });
}

// The saved file and its folder go to the desktop's default application when the user asks,
// and never before: a recording application of the test's own stands in for it.
TEST_F(DownloadsE2e, OpenAndOpenFolderHandOverOnlyWhenAsked) {
  const std::string record = root + "/launched";
  const std::string script = root + "/record.sh";
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << record
                        << ".tmp\"\nmv \"" << record << ".tmp\" \"" << record << "\"\n";
  fs::permissions(script, fs::perms::owner_all);
  fs::create_directories(root + "/data/applications");
  std::ofstream(root + "/data/applications/kivo-test-open.desktop")
      << "[Desktop Entry]\nType=Application\nName=Test opener\nNoDisplay=true\nExec=" << script
      << " %u\nMimeType=application/zip;inode/directory;\n";
  std::ofstream(root + "/config/mimeapps.list")
      << "[Default Applications]\napplication/zip=kivo-test-open.desktop\n"
         "inode/directory=kivo-test-open.desktop\n";
  setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
  auto launched = [&] {
    EXPECT_TRUE(WaitFor([&] { return fs::exists(record); }, 10000)) << "nothing was opened";
    const std::string what = ReadFile(record);
    fs::remove(record);
    return what;
  };
  LiveProgram live({server.Url("/page.html")});
  live.Run([&] {
    OpenPage(live);
    ClickPage(live, 20);
    WaitForStatus(live, "下载完成：archive.zip");
    Pump(1500);
    EXPECT_FALSE(fs::exists(record)) << "opened without being asked";
    WhenShown(dw8::kName, [&](Gtk::Window& w) {
      ClickCentre(*In(w, "列表1:0:打开"));
      // GIO hands a local file over as its path, one argument, no shell.
      EXPECT_EQ(launched(), "1\n" + folder + "/archive.zip\n");
      ClickCentre(*In(w, "列表1:0:打开所在文件夹"));
      EXPECT_EQ(launched(), "1\n" + folder + "\n");
      CloseWithCloseBox(w);
    });
    ChooseMenuItem(mw8::菜单, mw8::菜单下载);
  });
  struct stat st {};
  ASSERT_EQ(stat((folder + "/archive.zip").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0111, 0u);
}

// Closing asks first; 取消 keeps the window and the download, 确定 ends both without a file.
TEST_F(DownloadsE2e, ClosingWithADownloadRunningAsks) {
  LiveProgram live({server.Url("/page.html")});
  auto question = std::make_shared<std::string>();
  const int code = live.Run([&] {
    OpenPage(live);
    live.P().boxes.SetAddress(live.Box(1), Gb(server.Url("/slow?size=2726298&ms=60000")));
    ASSERT_TRUE(WaitForStatusStart(live, "正在下载 slow.txt（"));
    auto* main = dynamic_cast<Gtk::Window*>(live.Widget(mw8::超文本浏览框1)->get_toplevel());
    ASSERT_NE(main, nullptr);
    auto answer = [question](const char* button) {
      WhenShown("QuestionBox", [question, button](Gtk::Window& box) {
        auto* dialog = dynamic_cast<Gtk::MessageDialog*>(&box);
        *question = dialog ? std::string(dialog->property_text().get_value()) : "?";
        ClickCentre(*In(box, button));
      });
    };
    answer("QuestionCancel");
    main->close();  // the close box's delete event
    EXPECT_TRUE(WaitFor([&] { return !question->empty(); }, 10000));
    EXPECT_EQ(*question, "有下载正在进行，确定要退出吗？");
    Pump(500);
    EXPECT_TRUE(main->get_mapped()) << "取消 keeps the window";
    EXPECT_EQ(StatusBar(live).rfind("正在下载 slow.txt（", 0), 0u) << StatusBar(live);

    question->clear();
    answer("QuestionOK");
    main->close();
    EXPECT_TRUE(WaitFor([&] { return !question->empty(); }, 10000));
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Files(), std::vector<std::string>{}) << "no partial file, no temporary";
}

std::string XdoOut(const std::string& args) {
  std::string out, err;
  int status = 0;
  Glib::spawn_command_line_sync("xdotool " + args, &out, &err, &status);
  return out.substr(0, out.find('\n'));
}

// The program itself, closed with its close box while a download runs and 确定 answered: it
// ends with 0 and leaves nothing behind.
TEST_F(DownloadsE2e, TheProgramEndsWithZeroWhenClosedDuringADownload) {
  const fs::path dir = root + "/run";
  fs::create_directories(dir);
  fs::copy_file(KIVO_BINARY, dir / "kivo");
  const std::vector<std::string> argv{(dir / "kivo").string(),
                                      server.Url("/slow?size=2726298&ms=60000")};
  GPid pid = 0;
  Glib::spawn_async(dir.string(), argv, Glib::SpawnFlags::SPAWN_DO_NOT_REAP_CHILD,
                    Glib::SlotSpawnChildSetup(), &pid);
  ASSERT_GT(pid, 0);
  int status = -1;
  bool ended = false;
  auto waitForEnd = [&](int ms) {
    return WaitFor(
        [&] {
          if (!ended && waitpid(pid, &status, WNOHANG) == pid) ended = true;
          return ended;
        },
        ms);
  };
  // The download's private folder: it runs.
  EXPECT_TRUE(WaitFor([&] { return OnlyPrivateFolders(1); }, 20000)) << Files().size();
  const std::string window = XdoOut("search --sync --pid " + std::to_string(pid) + " --name KIVO");
  ASSERT_FALSE(window.empty());
  // The user closes it with the window manager's close key and answers 确定 from the keyboard:
  // the focus starts on 取消, so that Enter does not quit by accident, and one step back is 确定.
  // Activation is asked for, not waited on (a window that already has the focus gives no sign
  // that it got it). Keys that come before a busy machine has given the window, or the
  // question, the focus are lost, so while the program runs the user goes on: the close key
  // while no question shows, else the answer again.
  const auto question = [] { return XdoOut("search --onlyvisible --name '^KIVO浏览器M1$'"); };
  for (int round = 0; round < 6 && !waitForEnd(0); ++round) {
    if (round > 0) std::cout << "closing, round " << round + 1 << std::endl;
    if (const std::string asking = question(); !asking.empty()) {
      Pump(300);
      XdoOut("windowactivate --sync " + asking + " key --clearmodifiers shift+Tab space");
      waitForEnd(5000);
    } else {
      XdoOut("windowactivate " + window);  // the window may be gone meanwhile: no check
      Pump(500);
      XdoOut("key --clearmodifiers alt+F4");
      WaitFor([&] { return waitForEnd(0) || !question().empty(); }, 5000);
    }
  }
  if (!waitForEnd(20000)) {
    kill(pid, SIGKILL);
    waitForEnd(5000);
    ADD_FAILURE() << "the program did not end";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "status " << status << (WIFSIGNALED(status) ? " (a signal)" : "");
  EXPECT_EQ(Files(), std::vector<std::string>{}) << "no partial file, no temporary";
}

}  // namespace
}  // namespace kivo::test
