// The history window's rows, its search field, and what its keys and buttons do.
#include "history/HistoryWindow.h"

#include <algorithm>
#include <ctime>

#include "nav/AddressBar.h"
#include "nav/Suggest.h"
#include "ui/HistoryWindow.h"

namespace kivo {

namespace hw = ui::HistoryWindow;

namespace {

constexpr const char* kWindow = hw::kName;
constexpr int kDelete = 46;

// Calendar fields of a time in the machine's own zone. localtime_r fills the caller's struct, so
// two results can be held at once.
std::tm Local(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// Days since the epoch on the local calendar (the civil-days reckoning).
long long LocalDay(std::int64_t seconds) {
  // The year is counted from March, so January and February belong to the year before and a leap
  // day falls at the very end. 1 January 1970 becomes y 1969, era 4, yoe 369, doy 306 and doe
  // 135080; 4 * 146097 + 135080 - 719468 is 0.
  const std::tm tm = Local(seconds);
  const int m = tm.tm_mon + 1;
  const int y = tm.tm_year + 1900 - (m <= 2 ? 1 : 0);
  // Division truncates toward zero, so negative years are shifted by 399 first to round down and
  // keep yoe within 0 to 399.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + tm.tm_mday - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<long long>(era) * 146097 + doe - 719468;
}

std::string TwoDigits(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

// Looked up by name at each use. An empty name stands for the window itself, and an invalid result
// is how the callers here tell that it is closed.
ComponentRef Control(Program& program, const char* control) {
  return program.platform.windows.Find(kWindow, control);
}

// The table and the line below it from what the window holds.
void Render(Program& program) {
  Platform& p = program.platform;
  const std::vector<HistoryEntry>& pages = program.globals.HistoryShown;
  p.rows.SetTableRows(Control(program, hw::表格1), HistoryTable(pages, std::time(nullptr)));
  // Blank text yields no words and so counts as no search, by the same split that Fill queries
  // with.
  const bool searching = !WordsOf(p.windows.GetText(Control(program, hw::编辑框1))).empty();
  std::string line;
  if (pages.empty())
    line = searching ? "没有找到相符的历史记录。" : "没有历史记录。";
  else if (pages.size() >= kHistoryWindowRows)
    line = "显示最近的 " + std::to_string(pages.size()) + " 条，输入文字可查找更早的。";
  else
    line = "共 " + std::to_string(pages.size()) + " 条";
  p.windows.SetText(Control(program, hw::透明标签2), line);
}

// The pages the search field's words find, newest first.
void Fill(Program& program) {
  Platform& p = program.platform;
  const std::vector<std::string> words = WordsOf(p.windows.GetText(Control(program, hw::编辑框1)));
  program.globals.HistoryShown = p.history.Recent(words, kHistoryWindowRows);
  Render(program);
}

// The page of a table row; null for a day's heading or a row beyond the table.
const HistoryEntry* PageOfRow(Program& program, int row) {
  const std::vector<HistoryEntry>& pages = program.globals.HistoryShown;
  // The clock may have passed midnight since the table was drawn. The labels then differ, but two
  // days never share one, so the headings still fall on the same rows.
  const std::int64_t now = std::time(nullptr);
  int at = 0;
  std::string day;
  for (const HistoryEntry& page : pages) {
    const std::string d = DayOf(page.lastVisit, now);
    if (d != day) {
      day = d;
      ++at;  // the day's heading
    }
    if (at == row) return &page;
    ++at;
  }
  return nullptr;
}

void OpenRow(Program& program, int row) {
  const HistoryEntry* page = PageOfRow(program, row);
  if (!page) return;
  // A copy, because page points into HistoryShown, which Fill replaces; the address must outlast
  // closing the window.
  const std::string address = page->address;
  // The page opens in the tab in front, which the window would hide.
  program.platform.windows.CloseWindow(Control(program, ""));
  // GoToAddress is handed no address, so the bar has to be written before it is called.
  WriteAddressBar(program, address);
  GoToAddress(program);
}

void ForgetChosen(Program& program) {
  Platform& p = program.platform;
  // All ids are gathered before the first Forget: row numbers only mean something while
  // HistoryShown matches the table, and a change in the store can refill it. Chosen headings are
  // passed over.
  std::vector<std::int64_t> gone;
  for (int row : p.rows.ChosenRows(Control(program, hw::表格1)))
    if (const HistoryEntry* page = PageOfRow(program, row)) gone.push_back(page->id);
  if (gone.empty()) return;
  for (std::int64_t id : gone) p.history.Forget(id);
  // Gone from the window at once, whenever the store's writes land.
  std::erase_if(program.globals.HistoryShown, [&](const HistoryEntry& e) {
    return std::find(gone.begin(), gone.end(), e.id) != gone.end();
  });
  // Render rather than Fill, since a new query could still return pages whose removal has not
  // landed.
  Render(program);
}

void ForgetAll(Program& program) {
  if (!program.platform.desktop.Confirm("确定要清除全部历史记录吗？")) return;
  // Clears the whole store, not just the pages the search field has narrowed the list to.
  program.platform.history.ForgetAll();
  program.globals.HistoryShown.clear();
  Render(program);
}

}  // namespace

std::string DayOf(std::int64_t visit, std::int64_t now) {
  // Calendar days are compared, not 24-hour spans: a visit at 23:50 seen at 00:10 is already
  // yesterday's. A visit dated after today gives a negative count and is shown by its date.
  const long long days = LocalDay(now) - LocalDay(visit);
  if (days == 0) return "今天";
  if (days == 1) return "昨天";
  const std::tm tm = Local(visit);
  return std::to_string(tm.tm_year + 1900) + "年" + std::to_string(tm.tm_mon + 1) + "月" +
         std::to_string(tm.tm_mday) + "日";
}

std::vector<TableRow> HistoryTable(const std::vector<HistoryEntry>& pages, std::int64_t now) {
  std::vector<TableRow> rows;
  // Starts empty, which no label is, so the first page gets a heading. Only neighbours are
  // compared, so pages must come ordered by time or a day's heading would repeat.
  std::string day;
  for (const HistoryEntry& page : pages) {
    const std::string d = DayOf(page.lastVisit, now);
    if (d != day) {
      day = d;
      rows.push_back({{d}, true});
    }
    const std::tm tm = Local(page.lastVisit);
    rows.push_back({{page.title.empty() ? page.address : page.title, page.address,
                     TwoDigits(tm.tm_hour) + ":" + TwoDigits(tm.tm_min)},
                    false});
  }
  return rows;
}

void OpenHistoryWindow(Program& program) {
  if (Control(program, "").Valid()) return;  // already open
  program.platform.windows.OpenModal(kWindow);
}

void BindHistoryWindow(Program& program) {
  Platform& p = program.platform;
  p.windows.Bind(kMainWindow, ui::MainWindow::菜单历史记录, Event::Clicked,
                 [&program](const EventArgs&) { OpenHistoryWindow(program); });
  // HistoryShown outlives the window, so each opening queries again instead of showing the list
  // left from last time.
  p.windows.Bind(kWindow, "", Event::Created, [&program](const EventArgs&) {
    Fill(program);
    program.platform.windows.Focus(Control(program, hw::编辑框1));
  });
  p.windows.Bind(kWindow, hw::编辑框1, Event::TextChanged,
                 [&program](const EventArgs&) { Fill(program); });
  p.windows.Bind(kWindow, hw::表格1, Event::RowOpened,
                 [&program](const EventArgs& e) { OpenRow(program, e.index); });
  p.windows.Bind(kWindow, hw::表格1, Event::KeyReleased, [&program](const EventArgs& e) {
    // Delete held with a modifier does nothing.
    if (e.keyCode == kDelete && e.modifiers == 0) ForgetChosen(program);
  });
  p.windows.Bind(kWindow, hw::按钮1, Event::Clicked,
                 [&program](const EventArgs&) { ForgetAll(program); });
  p.windows.Bind(kWindow, hw::按钮2, Event::Clicked, [&program](const EventArgs&) {
    program.platform.windows.CloseWindow(Control(program, ""));
  });
  // While it is open, the window follows the visits as they land.
  p.history.OnChanged([&program] {
    // Changes also arrive while the window is closed, when there is no table to fill. Fill reads
    // the search field again, so a search in progress is kept.
    if (Control(program, "").Valid()) Fill(program);
  });
}

}  // namespace kivo
