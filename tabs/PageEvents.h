// Page events: the window, the page's own tab and the status bar follow each browse box.
#pragma once

#include <string>

#include "core/Program.h"

namespace kivo {

void BindPageEvents(Program& program);

// Spaces that pad a title of n bytes to 19 bytes.
std::string PadCaption(int n);
// The tab caption: 19 bytes padded, or cut to 19 bytes (whole characters) and "...".
std::string TabCaptionFor(const std::string& title);

void OnPageTitle(Program& program);
// The status bar follows the page in front: the link under the pointer, else its load.
void OnStatusText(Program& program);
void OnLoadChanged(Program& program);
// Writes box's status text ("正在打开网页 …", "完成", the link under the pointer) to the bar.
void ShowStatusText(Program& program, ComponentRef box);

}  // namespace kivo
