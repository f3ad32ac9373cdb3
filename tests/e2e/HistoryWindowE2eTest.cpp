// The history window end to end: opened with Ctrl+H and from the menu, the pages of the run by
// day, found as words are typed, a row forgotten with Delete, a row opened with a double click
// in the tab in front, every page cleared after the question, new visits followed while open.
#include "tests/e2e/LiveProgram.h"
#include "ui8/HistoryWindow.h"
#include "ui8/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw8 = ui8::MainWindow;
namespace hw8 = ui8::HistoryWindow;

class HistoryWindowE2e : public ::testing::Test {
 protected:
  void SetUp() override { RemoveIniFiles(); }

  void Visit(LiveProgram& live, const std::string& path, const std::string& title) {
    Pump(1100);  // a visit of its own second: newer than the one before
    live.P().boxes.SetAddress(live.Box(1), Gb(server.Url(path)));
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), title)) << path;
  }
  static Gtk::TreeView* Rows(Gtk::Window& w) {
    return dynamic_cast<Gtk::TreeView*>(In(w, "表格1:行"));
  }
  static std::vector<std::string> Titles(Gtk::Window& w) {
    std::vector<std::string> titles;
    Gtk::TreeView* view = Rows(w);
    if (!view || !view->get_model()) return titles;
    for (const Gtk::TreeRow& row : view->get_model()->children()) {
      Glib::ustring t;
      row.get_value(0, t);
      titles.push_back(t);
    }
    return titles;
  }
  // A real click (or two) on a row of the table.
  static void ClickRow(Gtk::Window& w, int row, const std::string& options = "") {
    Gtk::TreeView* view = Rows(w);
    Pump(300);  // rows written a moment ago are laid out
    Gdk::Rectangle cell;
    view->get_cell_area(Gtk::TreePath(std::to_string(row)), *view->get_column(0), cell);
    int x = 0, y = 0;
    view->convert_bin_window_to_widget_coords(cell.get_x() + 20,
                                              cell.get_y() + cell.get_height() / 2, x, y);
    Click(*view, x, y, options);
  }

  PageServer server{KIVO_SOURCE_DIR "/tests/e2e/address_bar_pages.py"};
};

TEST_F(HistoryWindowE2e, ListsFindsForgetsOpensAndClearsThePagesVisited) {
  LiveProgram live({server.Url("/one.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "第一页"));
    Visit(live, "/two.html", "第二页");
    Visit(live, "/news.html", "新闻 - 今日要闻");
    // The program records each visit a moment after its load.
    ASSERT_TRUE(WaitFor([&] { return live.P().history.Recent({}, 10).size() == 3; }, 10000));

    bool shown = false;
    WhenShown(hw8::kName, [&](Gtk::Window& w) {
      shown = true;
      EXPECT_EQ(w.get_title(), "历史记录 - KIVO浏览器M1");
      EXPECT_TRUE(w.get_modal());
      EXPECT_EQ(Titles(w),
                (std::vector<std::string>{"今天", "新闻 - 今日要闻", "第二页", "第一页"}));
      EXPECT_EQ(U8(live.P().windows.GetText(live.P().windows.Find(Gb(hw8::kName), ""))),
                "历史记录 - KIVO浏览器M1");
      EXPECT_EQ(LabelText(w, hw8::透明标签2), "共 3 条");
      Screenshot("history-window.png");

      // While open it follows the pages the tab in front loads.
      Visit(live, "/three.html", "第三页");
      EXPECT_TRUE(WaitFor([&] { return Titles(w).size() == 5 && Titles(w)[1] == "第三页"; }))
          << Titles(w).size();

      SetEntryText(w, hw8::编辑框1, "two");
      EXPECT_TRUE(WaitFor([&] { return Titles(w) == std::vector<std::string>{"今天", "第二页"}; }));
      SetEntryText(w, hw8::编辑框1, "");
      ASSERT_TRUE(WaitFor([&] { return Titles(w).size() == 5; }));

      ClickRow(w, 2);  // 新闻
      Xdo("key Delete");
      EXPECT_TRUE(WaitFor([&] {
        return Titles(w) == std::vector<std::string>{"今天", "第三页", "第二页", "第一页"};
      }));
      EXPECT_TRUE(WaitFor([&] { return live.P().history.Find({Gb("news")}, 8).empty(); }));

      ClickRow(w, 2, "--repeat 2 --delay 80");  // 第二页, in the tab in front
    });
    ChooseMenuItem(mw8::菜单, mw8::菜单历史记录);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(WaitFor([] { return FindWidget(hw8::kName, hw8::表格1) == nullptr; }, 5000));
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "第二页"));
    EXPECT_EQ(U8(live.P().windows.GetText(live.Main(mw8::编辑框1))), server.Url("/two.html"));

    // Ctrl+H, with the page in front; clearing asks first.
    shown = false;
    auto question = std::make_shared<std::string>();
    WhenShown(hw8::kName, [&, question](Gtk::Window& w) {
      shown = true;
      EXPECT_FALSE(Titles(w).empty());
      WhenShown("QuestionBox", [question](Gtk::Window& box) {
        auto* dialog = dynamic_cast<Gtk::MessageDialog*>(&box);
        *question = dialog ? std::string(dialog->property_text().get_value()) : "?";
        ClickCentre(*In(box, "QuestionOK"));
      });
      ClickCentre(*In(w, hw8::按钮1));
      EXPECT_TRUE(WaitFor([&] { return Titles(w).empty(); }, 5000));
      EXPECT_EQ(LabelText(w, hw8::透明标签2), "没有历史记录。");
      ClickCentre(*In(w, hw8::按钮2));
    });
    ClickCentre(*live.Widget(mw8::超文本浏览框1));
    Xdo("key --clearmodifiers ctrl+h");
    EXPECT_TRUE(WaitFor([&] { return shown; }, 5000));
    EXPECT_TRUE(WaitFor([] { return FindWidget(hw8::kName, hw8::表格1) == nullptr; }, 5000));
    EXPECT_EQ(*question, "确定要清除全部历史记录吗？");
    EXPECT_TRUE(WaitFor([&] { return live.P().history.Recent({}, 10).empty(); }));
  });
}

}  // namespace
}  // namespace kivo::test
