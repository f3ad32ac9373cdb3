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

// The title event carries the page's title and address.
void OnPageTitle(Program& program, const EventArgs& page);
// The page moved within itself (its script, or a #fragment): the address bar and its tab
// follow, as at a title event, but its icon stays and the focus too.
void OnPageAddress(Program& program, const EventArgs& page);
// The status line follows the page in front: the link under the pointer, else its load.
void OnStatusText(Program& program);
void OnLoadChanged(Program& program);
// The page in front was refused a permission: the status line says so.
void OnPermissionRefused(Program& program, Permission kind);
// What the status line says of a refused permission: "已阻止此网页使用位置信息", ...
std::string PermissionRefusedText(Permission kind);
// The page was refused new windows (count since it committed): said while it is in front.
void OnPopupsBlocked(Program& program, int count);
// "已阻止此网页打开 3 个弹出窗口"
std::string PopupsBlockedText(int count);

}  // namespace kivo
