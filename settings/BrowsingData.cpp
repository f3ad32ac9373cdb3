// Clearing what is kept of the user's browsing: the history and what the web profile holds;
// the ini files stay as they are.
#include "settings/BrowsingData.h"

#include "ui/MainWindow.h"

namespace kivo {

namespace mw = ui::MainWindow;

void ClearBrowsingData(Program& program) {
  Platform& p = program.platform;
  if (!p.desktop.Confirm("确定要清除所有浏览数据（历史记录、Cookie、缓存和网站数据）吗？")) return;
  p.history.ForgetAll();
  program.ForgetSavedTabs();
  p.browsingData.ClearBrowsingData([&program](bool cleared) {
    program.platform.desktop.MessageBox(cleared ? "浏览数据已清除。"
                                                : "清除浏览数据失败，请稍后再试。");
  });
}

void BindBrowsingData(Program& program) {
  program.platform.windows.Bind(kMainWindow, mw::菜单清除浏览数据, Event::Clicked,
                                [&program](const EventArgs&) { ClearBrowsingData(program); });
}

}  // namespace kivo
