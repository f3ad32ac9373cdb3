// Downloads as the user meets them: the texts, the status bar, the download window and the
// question before the main window closes.
#include "downloads/DownloadText.h"
#include "downloads/Downloads.h"
#include "tests/support/ProgramFixture.h"
#include "ui/DownloadWindow.h"
#include "ui/MainWindow.h"

namespace kivo::test {
namespace {

namespace dw = ui::DownloadWindow;
namespace mw = ui::MainWindow;

// Checks what a user sees of downloads, from the size and state texts up to the closing of the
// main window. The text tests call the formatting functions on hand-made records. The others start
// the program on a fake platform, feed it records through DownloadChanges and read back the status
// bar, the rows of the download window, the questions asked and the log of calls. Records are told
// apart by id: a change with a known id updates its row, a new id adds one. Whatever needs the
// download window open has to run inside the steps given to OpenWindow.
constexpr std::int64_t kKb = 1024;
constexpr std::int64_t kMb = 1024 * kKb;

// Leaves phase and failure at the defaults of Download, which the program treats as running:
// closing the main window cancels records made this way. A size of -1 stands for a size not known.
Download Running(int id, const std::string& name, std::int64_t received, std::int64_t size) {
  Download d;
  d.id = id;
  d.name = name;
  d.folder = "/home/kivo/下载";
  d.received = received;
  d.size = size;
  return d;
}

// Works on its own copy, so one record such as half can be ended in several ways within a table.
// Finishing lifts received to size: a record made with 0 of 3 MB then reads as 3.0 MB.
Download Ended(Download d, DownloadPhase phase, DownloadFailure failure = DownloadFailure::None) {
  d.phase = phase;
  d.failure = failure;
  if (phase == DownloadPhase::Finished) d.received = d.size;
  return d;
}

TEST(DownloadTextTest, Sizes) {
  // The choice of unit has to allow for rounding to one decimal. 1024 * kKb - 1 is 1048575 bytes,
  // or 1023.999 KB, which would round to 1024.0, so the text moves up to MB. Sizes under 1024 stay
  // whole bytes without a decimal, and a negative one reads as zero.
  const struct {
    std::int64_t bytes;
    std::string text;
  } cases[] = {
      {0, "0 B"},
      {-5, "0 B"},
      {1023, "1023 B"},
      {1024, "1.0 KB"},
      {1536, "1.5 KB"},
      {1024 * kKb - 1, "1.0 MB"},  // not "1024.0 KB"
      {static_cast<std::int64_t>(1.2 * kMb), "1.2 MB"},
      {static_cast<std::int64_t>(2.6 * kMb), "2.6 MB"},
      {300 * kMb, "300.0 MB"},
      {1024 * kMb, "1.0 GB"},
      {5LL * 1024 * 1024 * kMb, "5.0 TB"},
  };
  for (const auto& c : cases) EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
}

TEST(DownloadTextTest, StatusAndWindowLines) {
  // Truncated to whole bytes these are 1258291 of 2726297, which is 46.15%, hence the 46% below.
  const Download half = Running(1, "报告.pdf", static_cast<std::int64_t>(1.2 * kMb),
                                static_cast<std::int64_t>(2.6 * kMb));
  const struct {
    Download d;
    std::string status, state;
  } cases[] = {
      {half, "正在下载 报告.pdf（46%，1.2 MB / 2.6 MB）", "正在下载（46%，1.2 MB / 2.6 MB）"},
      {Running(2, "a.zip", 0, 2 * kMb), "正在下载 a.zip（0%，0 B / 2.0 MB）",
       "正在下载（0%，0 B / 2.0 MB）"},
      // The size unknown: only what has arrived.
      {Running(3, "流.bin", 512 * kKb, -1), "正在下载 流.bin（512.0 KB）", "正在下载（512.0 KB）"},
      // More than announced never reads past 100%.
      {Running(4, "x", 3 * kMb, 2 * kMb), "正在下载 x（100%，3.0 MB / 2.0 MB）",
       "正在下载（100%，3.0 MB / 2.0 MB）"},
      {Ended(half, DownloadPhase::Finished), "下载完成：报告.pdf", "2.6 MB，已完成"},
      {Ended(half, DownloadPhase::Failed, DownloadFailure::Network),
       "下载失败：报告.pdf（网络连接中断）", "下载失败（网络连接中断）"},
      {Ended(half, DownloadPhase::Failed, DownloadFailure::Disk),
       "下载失败：报告.pdf（无法写入下载文件夹）", "下载失败（无法写入下载文件夹）"},
      {Ended(half, DownloadPhase::Failed, DownloadFailure::Other), "下载失败：报告.pdf（未知错误）",
       "下载失败（未知错误）"},
      {Ended(half, DownloadPhase::Cancelled), "下载已取消：报告.pdf", "已取消"},
  };
  // StateLine leaves the name out because the row shows it on a line of its own; StatusLine has to
  // carry it.
  for (const auto& c : cases) {
    EXPECT_EQ(StatusLine(c.d), c.status) << c.d.id;
    EXPECT_EQ(StateLine(c.d), c.state) << c.d.id;
  }
}

class DownloadsTest : public ProgramTest {
 protected:
  DownloadsTest() { Start(); }
  std::string Status() { return Main(mw::状态条1).text; }
  // Opens the download window from its menu item; steps run while it is open.
  void OpenWindow(std::function<void()> steps) {
    // The fake calls this when a modal window opens, so steps run inside the Click below, while
    // the window is up. Another window fails the test without running steps, which would look for
    // controls of the download window.
    fake.onModal = [this, steps](const std::string& window) {
      EXPECT_EQ(window, dw::kName);
      if (window == dw::kName) steps();
    };
    Click(mw::菜单下载);
    // Clearing the handler keeps a later modal window in the same test from running these steps
    // again.
    fake.onModal = nullptr;
  }
  // Looks the control up anew at each call and needs the window open, so it belongs inside the
  // steps.
  FakeControl& List() { return fake.Control(fake.windows.Find(dw::kName, dw::列表1)); }
  FakeControl& Empty() { return fake.Control(fake.windows.Find(dw::kName, dw::透明标签1)); }
  // As the list raises a click: the row and the action its button carries (none when the row
  // has no such button).
  void ClickRow(int row, int button) {
    // Rows and buttons count from 0. A row or button past the end leaves action at its default but
    // still sends the event, so a test can see that the program does nothing with it.
    EventArgs a;
    a.index = row;
    const std::vector<ListRow>& rows = List().rows;
    if (row < static_cast<int>(rows.size()) &&
        button < static_cast<int>(rows[static_cast<size_t>(row)].buttons.size()))
      a.action = rows[static_cast<size_t>(row)].buttons[static_cast<size_t>(button)].action;
    fake.Fire(fake.windows.Find(dw::kName, dw::列表1), Event::Clicked, a);
  }
};

TEST_F(DownloadsTest, StatusBarFollowsTheDownload) {
  fake.DownloadChanges(Running(1, "报告.pdf", 0, 2 * kMb));
  EXPECT_EQ(Status(), "正在下载 报告.pdf（0%，0 B / 2.0 MB）");
  fake.DownloadChanges(Running(1, "报告.pdf", kMb, 2 * kMb));
  EXPECT_EQ(Status(), "正在下载 报告.pdf（50%，1.0 MB / 2.0 MB）");
  fake.DownloadChanges(Ended(Running(1, "报告.pdf", kMb, 2 * kMb), DownloadPhase::Finished));
  EXPECT_EQ(Status(), "下载完成：报告.pdf");
  // A second id takes over the bar: the latest change speaks, whichever download it belongs to.
  fake.DownloadChanges(
      Ended(Running(2, "b.zip", kMb, 2 * kMb), DownloadPhase::Failed, DownloadFailure::Network));
  EXPECT_EQ(Status(), "下载失败：b.zip（网络连接中断）");
}

TEST_F(DownloadsTest, WindowWithoutDownloadsSaysSo) {
  OpenWindow([this] {
    EXPECT_TRUE(List().rows.empty());
    EXPECT_TRUE(Empty().visible);
    EXPECT_EQ(Empty().text, "本次运行还没有下载。");
  });
  EXPECT_FALSE(fake.windows.Find(dw::kName, "").Valid()) << "closed again";
}

TEST_F(DownloadsTest, WindowListsNewestFirstWithTheirButtons) {
  fake.DownloadChanges(Ended(Running(1, "旧.zip", 0, 3 * kMb), DownloadPhase::Finished));
  fake.DownloadChanges(
      Ended(Running(2, "断.zip", kMb, 3 * kMb), DownloadPhase::Failed, DownloadFailure::Network));
  fake.DownloadChanges(Running(3, "新.pdf", kMb, 2 * kMb));
  OpenWindow([this] {
    const std::vector<ListRow>& rows = List().rows;
    // The loop below indexes expected by row, so a wrong count has to stop here. Within the
    // lambda, ASSERT leaves just the steps; the test goes on after OpenWindow.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(Empty().visible);
    const struct {
      std::string name, state;
      std::vector<std::string> buttons;
    } expected[] = {
        {"新.pdf", "正在下载（50%，1.0 MB / 2.0 MB）", {"打开", "打开所在文件夹", "取消"}},
        {"断.zip", "下载失败（网络连接中断）", {"打开", "打开所在文件夹"}},
        {"旧.zip", "3.0 MB，已完成", {"打开", "打开所在文件夹"}},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
      ASSERT_EQ(rows[i].lines.size(), 2u);
      EXPECT_EQ(rows[i].lines[0], expected[i].name);
      EXPECT_EQ(rows[i].lines[1], expected[i].state);
      std::vector<std::string> buttons;
      for (const auto& b : rows[i].buttons) buttons.push_back(b.caption);
      EXPECT_EQ(buttons, expected[i].buttons) << i;
    }
  });
}

TEST_F(DownloadsTest, WindowFollowsRunningDownloadsLive) {
  fake.DownloadChanges(Running(1, "a.zip", 0, 4 * kMb));
  OpenWindow([this] {
    EXPECT_EQ(List().rows.at(0).lines.at(1), "正在下载（0%，0 B / 4.0 MB）");
    fake.DownloadChanges(Running(1, "a.zip", kMb, 4 * kMb));
    EXPECT_EQ(List().rows.at(0).lines.at(1), "正在下载（25%，1.0 MB / 4.0 MB）");
    fake.DownloadChanges(Running(2, "b.zip", 0, -1));  // a new one comes on top
    ASSERT_EQ(List().rows.size(), 2u);
    EXPECT_EQ(List().rows[0].lines[0], "b.zip");
    EXPECT_EQ(List().rows[1].lines[0], "a.zip");
    // The change finds a.zip by its id and leaves it in row 1; it does not move back to the top.
    fake.DownloadChanges(Ended(Running(1, "a.zip", 0, 4 * kMb), DownloadPhase::Finished));
    EXPECT_EQ(List().rows[1].lines[1], "4.0 MB，已完成");
    EXPECT_EQ(List().rows[1].buttons.size(), 2u) << "取消 goes once it has finished";
  });
}

TEST_F(DownloadsTest, RowButtonsActOnTheirOwnRow) {
  fake.DownloadChanges(Ended(Running(1, "done.zip", 0, kMb), DownloadPhase::Finished));
  fake.DownloadChanges(Running(2, "running.zip", 0, kMb));
  OpenWindow([this] {
    // Row 0 is running.zip, the newer one, and row 1 is done.zip. Clearing the log drops the calls
    // made before this point, so it holds just what the clicks cause.
    fake.log.clear();
    ClickRow(1, 0);  // 打开 of done.zip
    ClickRow(1, 1);  // 打开所在文件夹 of done.zip
    ClickRow(0, 0);  // 打开 of a download still running: nothing to open yet
    ClickRow(0, 1);
    ClickRow(0, 2);  // 取消
    // The window learns of the cancel at the Pump below, so the row's look cannot be relied on
    // here; the log must still hold a single cancel.
    ClickRow(0, 2);  // again: it is no longer running
    ClickRow(5, 0);  // no such row
    ClickRow(1, 7);  // no such button
    EXPECT_EQ(fake.log, (std::vector<std::string>{"OpenDownload 1", "OpenDownloadFolder 1",
                                                  "OpenDownloadFolder 2", "CancelDownload 2"}));
    fake.Pump();  // the window's own loop tells it of the cancel
    EXPECT_EQ(List().rows[0].lines[1], "已取消");
  });
}

TEST_F(DownloadsTest, CloseButtonClosesTheWindow) {
  OpenWindow([this] {
    // The window is gone as soon as the click returns, without a Pump and while OpenWindow is
    // still inside its own Click.
    fake.Fire(fake.windows.Find(dw::kName, dw::按钮1), Event::Clicked);
    EXPECT_FALSE(fake.windows.Find(dw::kName, "").Valid());
  });
}

TEST_F(DownloadsTest, ClosingWithoutRunningDownloadsAsksNothing) {
  fake.DownloadChanges(Ended(Running(1, "a.zip", 0, kMb), DownloadPhase::Finished));
  // Cancelled counts as ended just as Finished does, so neither record raises the question.
  fake.DownloadChanges(Ended(Running(2, "b.zip", 0, kMb), DownloadPhase::Cancelled));
  fake.AskToClose(Ref(""));
  EXPECT_TRUE(fake.questions.empty());
  EXPECT_FALSE(Ref("").Valid()) << "the main window closed";
}

TEST_F(DownloadsTest, ClosingWithRunningDownloadsAsksAndCancelsThem) {
  fake.DownloadChanges(Running(1, "a.zip", 0, kMb));
  fake.DownloadChanges(Ended(Running(2, "b.zip", 0, kMb), DownloadPhase::Finished));
  fake.DownloadChanges(Running(3, "c.zip", 0, -1));
  fake.log.clear();
  // Set before asking, since the question is answered within AskToClose. The finished download 2
  // gets no cancel, while 3, of unknown size, counts as running.
  fake.confirmAnswer = true;
  fake.AskToClose(Ref(""));
  ASSERT_EQ(fake.questions.size(), 1u);
  EXPECT_EQ(fake.questions[0], "有下载正在进行，确定要退出吗？");
  EXPECT_EQ(fake.log, (std::vector<std::string>{"CancelDownload 1", "CancelDownload 3"}));
  EXPECT_FALSE(Ref("").Valid());
}

TEST_F(DownloadsTest, AnsweringCancelKeepsTheWindowAndTheDownloads) {
  fake.DownloadChanges(Running(1, "a.zip", 0, kMb));
  fake.log.clear();
  fake.confirmAnswer = false;
  fake.AskToClose(Ref(""));
  EXPECT_EQ(fake.questions.size(), 1u);
  EXPECT_TRUE(fake.log.empty());
  EXPECT_TRUE(Ref("").Valid()) << "the main window stays";
  EXPECT_EQ(fake.downloadRecords[0].phase, DownloadPhase::Running);
}

}  // namespace
}  // namespace kivo::test
