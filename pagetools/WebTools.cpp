// The tools act on the page in front; the source tab's caption is written here.
#include "pagetools/WebTools.h"

namespace kivo {

void ShowInspector(Program& program) {
  program.platform.webTools.ShowInspector(program.CurrentBrowseBox());
}

std::string KeepPageSource(Program& program, ComponentRef box) {
  Platform& p = program.platform;
  std::string caption = p.boxes.Title(box);
  if (caption.empty()) caption = p.boxes.Address(box);
  return p.webTools.KeepSource(box, "源代码：" + caption);
}

std::string SaveFailedText(const std::string& reason) {
  return "保存失败：" + reason;
}

void SavePage(Program& program) {
  Platform& p = program.platform;
  p.webTools.SavePage(program.CurrentBrowseBox(), [&p](const SaveOutcome& outcome) {
    if (!outcome.saved && !outcome.failure.empty())
      p.desktop.MessageBox(SaveFailedText(outcome.failure));
  });
}

}  // namespace kivo
