// What every handler works with: the platform, the globals and what is kept beside them.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "core/FrontPage.h"
#include "core/Globals.h"
#include "core/SessionMemory.h"
#include "core/TabMemory.h"
#include "platform/Platform.h"
#include "ui/MainWindow.h"

namespace kivo {

inline constexpr const char* kMainWindow = ui::MainWindow::kName;

struct Program {
  explicit Program(Platform& p) : platform(p) {}

  Platform& platform;
  Globals globals;
  TabMemory tabMemory;
  SessionMemory session;  // the session offered at start and the tabs closed
  FrontPage front;        // what the caption, the address bar and the status line say
  // Each browse box's page as the history last recorded it, {address, title}, until its next
  // load starts: only that page's later titles are the history's.
  std::map<std::pair<int, int>, std::pair<std::string, std::string>> recordedPages;
  bool historyNoticePending = false;  // the history was begun anew, not said yet

  // A control of the main window by its name ("" = the window itself).
  ComponentRef Main(const std::string& control) {
    return platform.windows.Find(kMainWindow, control);
  }

  // The browse box of the current tab: element current index + 1 of the browser list.
  ComponentRef CurrentBrowseBox();

  // The user has left what they typed into the address bar (the focus went elsewhere, or a
  // page was asked for by other means than the bar): page events write the bar again.
  void GiveUpAddressEdit();

  // The previous run's session and this run's closed tabs are forgotten: nothing offers them.
  void ForgetSavedTabs();
};

}  // namespace kivo
