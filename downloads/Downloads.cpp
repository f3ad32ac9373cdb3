// The status bar's download line, the download window and the guard on closing.
#include "downloads/Downloads.h"

#include <algorithm>

#include "downloads/DownloadText.h"
#include "ui/DownloadWindow.h"
#include "ui/MainWindow.h"

namespace kivo {

namespace mw = ui::MainWindow;
namespace dw = ui::DownloadWindow;

namespace {

constexpr const char* kWindow = dw::kName;
constexpr const char* kOpen = "打开";
constexpr const char* kOpenFolder = "打开所在文件夹";
constexpr const char* kCancel = "取消";

// The download by its id; null when there is none.
const Download* Find(const std::vector<Download>& list, int id) {
  auto it = std::find_if(list.begin(), list.end(), [id](const Download& d) { return d.id == id; });
  return it == list.end() ? nullptr : &*it;
}

void ShowInStatusBar(Program& program, int id) {
  const std::vector<Download> list = program.platform.downloads.DownloadList();
  if (const Download* d = Find(list, id))
    program.platform.windows.SetStatusText(program.Main(mw::状态条1), 0, StatusLine(*d));
}

// Every row keeps 打开 and 打开所在文件夹 where they were, so a row that finishes while the
// pointer is on it still does what its button said; 取消 comes last, while it runs.
ListRow RowOf(const Download& d) {
  ListRow row;
  row.lines = {d.name, StateLine(d)};
  row.buttons = {kOpen, kOpenFolder};
  if (d.phase == DownloadPhase::Running) row.buttons.push_back(kCancel);
  return row;
}

void FillWindow(Program& program) {
  Platform& p = program.platform;
  const std::vector<Download> list = p.downloads.DownloadList();
  std::vector<ListRow> rows;
  program.globals.DownloadRows.clear();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {  // newest first
    rows.push_back(RowOf(*it));
    program.globals.DownloadRows.push_back(it->id);
  }
  p.rows.SetRows(p.windows.Find(kWindow, dw::列表1), rows);
  const ComponentRef none = p.windows.Find(kWindow, dw::透明标签1);
  p.windows.SetText(none, list.empty() ? "本次运行还没有下载。" : "");
  p.windows.SetInt(none, Prop::Visible, list.empty() ? 1 : 0);
}

void OnRowButton(Program& program, const EventArgs& args) {
  Platform& p = program.platform;
  const std::vector<int>& ids = program.globals.DownloadRows;
  if (args.index < 0 || args.index >= static_cast<int>(ids.size())) return;
  const int id = ids[static_cast<size_t>(args.index)];
  const std::vector<Download> list = p.downloads.DownloadList();
  const Download* d = Find(list, id);
  if (!d) return;
  const ListRow row = RowOf(*d);
  if (args.button < 0 || args.button >= static_cast<int>(row.buttons.size())) return;
  const std::string& action = row.buttons[static_cast<size_t>(args.button)];
  if (action == kOpen && d->phase == DownloadPhase::Finished)
    p.downloads.OpenDownload(id);
  else if (action == kOpenFolder)
    p.downloads.OpenDownloadFolder(id);
  else if (action == kCancel)
    p.downloads.CancelDownload(id);
}

// Closing with downloads running asks first; 确定 cancels them, which leaves no file.
void OnMainWindowCloseAsked(Program& program) {
  Platform& p = program.platform;
  const std::vector<Download> list = p.downloads.DownloadList();
  const bool running = std::any_of(list.begin(), list.end(), [](const Download& d) {
    return d.phase == DownloadPhase::Running;
  });
  if (running && !p.desktop.Confirm(kQuitWhileDownloading)) return;
  for (const Download& d : list)
    if (d.phase == DownloadPhase::Running) p.downloads.CancelDownload(d.id);
  p.windows.CloseWindow(program.Main(""));
}

}  // namespace

void BindDownloads(Program& program) {
  Platform& p = program.platform;
  p.windows.Bind(kMainWindow, "", Event::DownloadChanged,
                 [&program](const EventArgs& a) { ShowInStatusBar(program, a.index); });
  p.windows.Bind(kMainWindow, "", Event::CloseAsked,
                 [&program](const EventArgs&) { OnMainWindowCloseAsked(program); });
  p.windows.Bind(kMainWindow, mw::菜单下载, Event::Clicked,
                 [&program](const EventArgs&) { program.platform.windows.OpenModal(kWindow); });
  p.windows.Bind(kWindow, "", Event::Created,
                 [&program](const EventArgs&) { FillWindow(program); });
  p.windows.Bind(kWindow, "", Event::DownloadChanged,
                 [&program](const EventArgs&) { FillWindow(program); });
  p.windows.Bind(kWindow, dw::列表1, Event::Clicked,
                 [&program](const EventArgs& a) { OnRowButton(program, a); });
  p.windows.Bind(kWindow, dw::按钮1, Event::Clicked, [&program](const EventArgs&) {
    program.platform.windows.CloseWindow(program.platform.windows.Find(kWindow, ""));
  });
}

}  // namespace kivo
