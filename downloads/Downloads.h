// Downloads as the user meets them: the status bar of the main window, the download window
// (menu 菜单.C, item 下载), and the question when the main window closes while some run.
#pragma once

#include "core/Program.h"

namespace kivo {

void BindDownloads(Program& program);

// The question asked before the main window closes with downloads running.
inline constexpr const char* kQuitWhileDownloading = "有下载正在进行，确定要退出吗？";

}  // namespace kivo
