// The developer's tools and the page's files: the inspector, the source of the page, saving
// the page.
#pragma once

#include <string>

#include "core/Program.h"

namespace kivo {

// F12, Ctrl+Shift+I: the inspector for the page in front.
void ShowInspector(Program& program);
// Keeps the source of the page in box for a source tab captioned "源代码：" and the page's
// caption (its title, else its address); the address that tab is to load, "" when the page
// has no source (an empty tab, a failed load).
std::string KeepPageSource(Program& program, ComponentRef box);
// Ctrl+S, "菜单.C" → "网页另存为…": saves the page in front where the user says; a failed
// write says "保存失败：" and why.
void SavePage(Program& program);
// "保存失败：磁盘已满"
std::string SaveFailedText(const std::string& reason);

}  // namespace kivo
