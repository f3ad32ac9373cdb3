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
// What a row's buttons do.
enum RowAction { kOpen = 1, kOpenFolder, kCancel };

// The download by its id; null when there is none.
const Download* Find(const std::vector<Download>& list, int id) {
  auto it = std::find_if(list.begin(), list.end(), [id](const Download& d) { return d.id == id; });
  return it == list.end() ? nullptr : &*it;
}

// Every row keeps 打开 and 打开所在文件夹 where they were, so a row that finishes leaves the
// pointer on the button it was on; 取消 comes last, while it runs.
ListRow RowOf(const Download& d) {
  ListRow row;
  row.lines = {d.name, StateLine(d)};
  row.buttons = {{"打开", kOpen}, {"打开所在文件夹", kOpenFolder}};
  if (d.phase == DownloadPhase::Running) row.buttons.push_back({"取消", kCancel});
  return row;
}

// The window's rows as the program has them.
void ShowRows(Program& program) {
  Platform& p = program.platform;
  const std::vector<Download>& shown = program.globals.DownloadRows;
  std::vector<ListRow> rows;
  for (const Download& d : shown) rows.push_back(RowOf(d));
  p.rows.SetRows(p.windows.Find(kWindow, dw::列表1), rows);
  const ComponentRef none = p.windows.Find(kWindow, dw::透明标签1);
  p.windows.SetText(none, shown.empty() ? "本次运行还没有下载。" : "");
  p.windows.SetInt(none, Prop::Visible, shown.empty() ? 1 : 0);
}

// The window opens on every download of the run, newest first.
void FillWindow(Program& program) {
  const std::vector<Download> list = program.platform.downloads.DownloadList();
  program.globals.DownloadRows.assign(list.rbegin(), list.rend());
  ShowRows(program);
}

// While it is open, the download that changed is the only one that moves: its row follows it,
// and a new one comes on top.
void OnWindowDownloadChanged(Program& program, const Download& changed) {
  std::vector<Download>& shown = program.globals.DownloadRows;
  auto it = std::find_if(shown.begin(), shown.end(),
                         [&changed](const Download& d) { return d.id == changed.id; });
  if (it == shown.end())
    shown.insert(shown.begin(), changed);
  else
    *it = changed;
  ShowRows(program);
}

void OnRowButton(Program& program, const EventArgs& args) {
  Platform& p = program.platform;
  const std::vector<Download>& shown = program.globals.DownloadRows;
  if (args.index < 0 || args.index >= static_cast<int>(shown.size())) return;
  const int id = shown[static_cast<size_t>(args.index)].id;
  // As the run has it now: the row may not have heard of its last change yet.
  const std::vector<Download> list = p.downloads.DownloadList();
  const Download* d = Find(list, id);
  if (!d) return;
  switch (args.action) {
    case kOpen:
      if (d->phase == DownloadPhase::Finished) p.downloads.OpenDownload(id);
      break;
    case kOpenFolder: p.downloads.OpenDownloadFolder(id); break;
    case kCancel:
      if (d->phase == DownloadPhase::Running) p.downloads.CancelDownload(id);
      break;
  }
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
  p.windows.Bind(kMainWindow, "", Event::DownloadChanged, [&program](const EventArgs& a) {
    SayNotice(program, Notice::Download, StatusLine(a.download));
  });
  p.windows.Bind(kMainWindow, "", Event::CloseAsked,
                 [&program](const EventArgs&) { OnMainWindowCloseAsked(program); });
  p.windows.Bind(kMainWindow, mw::菜单下载, Event::Clicked,
                 [&program](const EventArgs&) { program.platform.windows.OpenModal(kWindow); });
  p.windows.Bind(kWindow, "", Event::Created,
                 [&program](const EventArgs&) { FillWindow(program); });
  p.windows.Bind(kWindow, "", Event::DownloadChanged,
                 [&program](const EventArgs& a) { OnWindowDownloadChanged(program, a.download); });
  p.windows.Bind(kWindow, dw::列表1, Event::Clicked,
                 [&program](const EventArgs& a) { OnRowButton(program, a); });
  p.windows.Bind(kWindow, dw::按钮1, Event::Clicked, [&program](const EventArgs&) {
    program.platform.windows.CloseWindow(program.platform.windows.Find(kWindow, ""));
  });
}

}  // namespace kivo
