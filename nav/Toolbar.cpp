// The toolbar commands act on the page the user sees: the current tab's browse box.
#include "nav/Toolbar.h"

#include "Config.h"
#include "settings/SettingsFiles.h"
#include "ui/MainWindow.h"

namespace kivo {

namespace mw = ui::MainWindow;

void GoHome(Program& program) {
  program.GiveUpAddressEdit();
  const std::string stored = ReadSetting(program, Setting::HomePage);
  program.platform.boxes.SetAddress(program.CurrentBrowseBox(),
                                    stored.empty() ? std::string(config::DefaultHomePage) : stored);
}

void BrowseCurrent(Program& program, BrowseAction action) {
  // The picture buttons take no focus: going elsewhere gives up the bar's edit explicitly.
  if (action != BrowseAction::Stop) program.GiveUpAddressEdit();
  program.platform.boxes.Act(program.CurrentBrowseBox(), action);
}

void BindToolbar(Program& program) {
  Platform& p = program.platform;
  const struct {
    const char* button;
    BrowseAction action;
  } actions[] = {{mw::图形按钮4, BrowseAction::Back},
                 {mw::图形按钮5, BrowseAction::Forward},
                 {mw::图形按钮3, BrowseAction::Reload},
                 {mw::图形按钮2, BrowseAction::Stop}};
  for (const auto& a : actions) {
    const BrowseAction action = a.action;
    p.windows.Bind(kMainWindow, a.button, Event::Clicked,
                   [&program, action](const EventArgs&) { BrowseCurrent(program, action); });
  }
  p.windows.Bind(kMainWindow, mw::图形按钮7, Event::Clicked,
                 [&program](const EventArgs&) { GoHome(program); });
}

}  // namespace kivo
