// The update check, the download page and the release notes.
#include "info/UpdateWindow.h"

#include "Config.h"
#include "info/TextBetween.h"
#include "ui/MainWindow.h"
#include "ui/ReleaseNotesWindow.h"
#include "ui/UpdateWindow.h"

namespace kivo {

namespace mw = ui::MainWindow;
namespace rw = ui::ReleaseNotesWindow;
namespace uw = ui::UpdateWindow;

namespace {

// Fetches the latest version when the update window is created, and compares it with this
// program's version only when 按钮1 is clicked. The two steps share no variable: the label 透明标签4
// carries the text from FetchLatestVersion to CompareVersions, so the label's text is part of the
// logic and not just display. A difference reveals 按钮2, whose click opens the download page.
constexpr const char* kWindow = uw::kName;
// Red sits in the lowest byte, so 0x0000FF is red; read as RRGGBB it would be blue.
constexpr int kRed = 0x0000FF;
constexpr int kGreen = 0x00FF00;

ComponentRef Control(Program& program, const char* name) {
  return program.platform.windows.Find(kWindow, name);
}

// The account is both part of the request and the marker sought in the reply, so both must use the
// same config value. A reply that yields no version leaves the label empty, which CompareVersions
// takes as a failed check.
void FetchLatestVersion(Program& program) {
  const std::string reply = program.platform.network.HttpGet(UpdateCheckAddress());
  program.platform.windows.SetText(Control(program, uw::透明标签4),
                                   LatestVersionIn(reply, config::UpdateAccount));
}

void ShowResult(Program& program, const std::string& text, int colour) {
  const ComponentRef result = Control(program, uw::透明标签5);
  program.platform.windows.SetText(result, text);
  program.platform.windows.SetInt(result, Prop::TextColor, colour);
}

// The versions are compared as texts for equality, not ordered: against "1.2", both "1.3" and
// "1.1" count as a new version.
void CompareVersions(Program& program) {
  Platform& p = program.platform;
  const ComponentRef latestLabel = Control(program, uw::透明标签4);
  const std::string latest = p.windows.GetText(latestLabel);
  if (latest.empty()) {
    // Nothing came back: a failed check is no news of a new version.
    ShowResult(program, "检查更新失败，请稍后再试！", kRed);
    // Leaves before the label is made visible, since it has nothing to show.
    return;
  }
  if (latest == p.windows.GetText(Control(program, uw::透明标签3))) {
    ShowResult(program, "当前已是最新版本！", kGreen);
  } else {
    ShowResult(program, "发现新版本，请更新！", kRed);
    p.windows.SetInt(Control(program, uw::按钮2), Prop::Visible, 1);
  }
  p.windows.SetInt(latestLabel, Prop::Visible, 1);
}

}  // namespace

std::string UpdateCheckAddress() {
  return std::string("http://") + config::UpdateHost +
         "/fcg-bin/cgi_get_portrait.fcg?uins=" + config::UpdateAccount +
         "&get_nick=1&_=1438937421131";
}

void BindUpdateWindow(Program& program) {
  Platform& p = program.platform;
  p.windows.Bind(kMainWindow, mw::菜单检查更新, Event::Clicked,
                 [&program](const EventArgs&) { program.platform.windows.OpenModal(kWindow); });
  p.windows.Bind(kMainWindow, mw::帮助更新日志, Event::Clicked,
                 [&program](const EventArgs&) { program.platform.windows.OpenModal(rw::kName); });
  p.windows.Bind(kWindow, "", Event::Created,
                 [&program](const EventArgs&) { FetchLatestVersion(program); });
  p.windows.Bind(kWindow, uw::按钮1, Event::Clicked,
                 [&program](const EventArgs&) { CompareVersions(program); });
  p.windows.Bind(kWindow, uw::按钮2, Event::Clicked, [&program](const EventArgs&) {
    program.platform.desktop.OpenInDefaultBrowser(config::DownloadPage);
  });
}

}  // namespace kivo
