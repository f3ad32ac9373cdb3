// SettingsWindow and the menu items that open it.
#include "settings/SettingsWindow.h"

#include "Config.h"
#include "settings/SettingsFiles.h"
#include "ui/MainWindow.h"
#include "ui/SettingsWindow.h"

namespace kivo {

namespace mw = ui::MainWindow;
namespace sw = ui::SettingsWindow;

namespace {

// Fills the settings window from the ini files when it is created and writes changes back only
// when a save button is clicked. The preset buttons merely put an address into the home page box,
// so SaveHomePage must still run to keep it. Two main window items open the window, and one of
// them then loads the stored home page into the current browse box.
constexpr const char* kWindow = sw::kName;

ComponentRef Control(Program& program, const char* name) {
  return program.platform.windows.Find(kWindow, name);
}

void Fill(Program& program) {
  program.platform.windows.SetText(Control(program, sw::编辑框1),
                                   ReadSetting(program, Setting::HomePage));
  program.platform.windows.SetText(Control(program, sw::透明标签3),
                                   ReadSetting(program, Setting::Bookmark));
}

void ReplaceBookmark(Program& program) {
  Platform& p = program.platform;
  const std::string address = p.windows.GetText(Control(program, sw::编辑框2));
  if (address.empty()) {
    p.desktop.MessageBox("修改失败，修改后的网址为空！");
    return;
  }
  // An empty address never gets here, so this button cannot erase the stored bookmark.
  if (!WriteSetting(program, Setting::Bookmark, address)) {
    p.desktop.MessageBox("修改失败：无法写入设置文件。");
    return;
  }
  p.desktop.MessageBox("修改成功！");
}

// Saving says nothing when it works, as before; only a failure is worth a message.
void SaveHomePage(Program& program) {
  // Unlike the bookmark, an empty text is accepted here and is stored as no home page.
  if (!WriteSetting(program, Setting::HomePage,
                    program.platform.windows.GetText(Control(program, sw::编辑框1))))
    program.platform.desktop.MessageBox("保存失败：无法写入设置文件。");
}

// The "设置" item loads the stored home page afterwards; an empty one loads nothing.
void OpenSettingsThenGoHome(Program& program) {
  program.platform.windows.OpenModal(kWindow);
  // Read after OpenModal, not before, so that a home page saved in the window is the one loaded.
  // The browse box is also looked up at this point.
  program.platform.boxes.SetAddress(program.CurrentBrowseBox(),
                                    ReadSetting(program, Setting::HomePage));
}

}  // namespace

void BindSettingsWindow(Program& program) {
  Platform& p = program.platform;
  p.windows.Bind(kWindow, "", Event::Created, [&program](const EventArgs&) { Fill(program); });
  const struct {
    const char* button;
    const char* address;
  } presets[] = {{sw::图形按钮1, config::DefaultHomePage},
                 {sw::图形按钮2, config::SearchEnginePage},
                 {sw::图形按钮3, config::PortalPage}};
  for (const auto& preset : presets) {
    // The handler captures its own copy, because the table and the loop's reference are gone by
    // the time a button is clicked.
    const std::string address = preset.address;
    p.windows.Bind(kWindow, preset.button, Event::Clicked, [&program, address](const EventArgs&) {
      program.platform.windows.SetText(Control(program, sw::编辑框1), address);
    });
  }
  p.windows.Bind(kWindow, sw::按钮7, Event::Clicked,
                 [&program](const EventArgs&) { SaveHomePage(program); });
  p.windows.Bind(kWindow, sw::按钮8, Event::Clicked,
                 [&program](const EventArgs&) { ReplaceBookmark(program); });
  p.windows.Bind(kMainWindow, mw::菜单设置, Event::Clicked,
                 [&program](const EventArgs&) { OpenSettingsThenGoHome(program); });
  p.windows.Bind(kMainWindow, mw::帮助关于, Event::Clicked,
                 [&program](const EventArgs&) { program.platform.windows.OpenModal(kWindow); });
}

}  // namespace kivo
