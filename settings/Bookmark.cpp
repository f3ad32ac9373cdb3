// The add-bookmark and open-bookmark buttons and BookmarkWindow.
#include "settings/Bookmark.h"

#include "settings/SettingsFiles.h"
#include "ui/BookmarkWindow.h"
#include "ui/MainWindow.h"

namespace kivo {

namespace mw = ui::MainWindow;
namespace bw = ui::BookmarkWindow;

namespace {

constexpr const char* kWindow = bw::kName;

constexpr const char* kWriteFailed = "收藏失败：无法写入设置文件。";

void FillOffer(Program& program) {
  program.platform.windows.SetText(program.platform.windows.Find(kWindow, bw::编辑框1),
                                   ReadSetting(program, Setting::BookmarkOffer));
}

void Confirm(Program& program) {
  Platform& p = program.platform;
  const std::string address = p.windows.GetText(p.windows.Find(kWindow, bw::编辑框1));
  if (address.empty()) {
    p.desktop.MessageBox("对不起，收藏网址为空！");
    return;
  }
  if (!WriteSetting(program, Setting::Bookmark, address)) {
    p.desktop.MessageBox(kWriteFailed);  // the window stays open with the user's text
    return;
  }
  p.desktop.MessageBox("收藏成功！");
  p.windows.CloseWindow(p.windows.Find(kWindow, ""));
}

void OpenBookmark(Program& program) {
  const std::string bookmark = ReadSetting(program, Setting::Bookmark);
  if (bookmark.empty()) {
    program.platform.desktop.MessageBox("当前收藏夹为空！");
    return;
  }
  program.GiveUpAddressEdit();
  program.platform.boxes.SetAddress(program.CurrentBrowseBox(), bookmark);
}

}  // namespace

// The address travels to BookmarkWindow through the file, as the window reads it back; when
// the file cannot take it, the window would offer a stale address and could store nothing.
void AddBookmark(Program& program) {
  if (!WriteSetting(program, Setting::BookmarkOffer,
                    program.platform.windows.GetText(program.Main(mw::编辑框1)))) {
    program.platform.desktop.MessageBox(kWriteFailed);
    return;
  }
  program.platform.windows.OpenModal(kWindow);
}

void BindBookmark(Program& program) {
  Platform& p = program.platform;
  p.windows.Bind(kMainWindow, mw::图形按钮9, Event::Clicked,
                 [&program](const EventArgs&) { AddBookmark(program); });
  p.windows.Bind(kMainWindow, mw::图形按钮10, Event::Clicked,
                 [&program](const EventArgs&) { OpenBookmark(program); });
  p.windows.Bind(kWindow, "", Event::Created, [&program](const EventArgs&) { FillOffer(program); });
  p.windows.Bind(kWindow, bw::按钮1, Event::Clicked,
                 [&program](const EventArgs&) { Confirm(program); });
  p.windows.Bind(kWindow, bw::按钮2, Event::Clicked, [&program](const EventArgs&) {
    program.platform.windows.CloseWindow(program.platform.windows.Find(kWindow, ""));
  });
}

}  // namespace kivo
