// The window's own font: the system Han font's glyphs for the program's own texts, put first
// wherever fontconfig would take the whole font (see cmake/ui_font.py).
#pragma once

#include <string>

namespace kivo::gtk {

// Where the font is: KIVO_FONTS_DIR, else the build's own beside the program, else the
// package's.
std::string UiFontsFolder();

// Before the toolkit starts, so every text it draws sees the font. Nothing changes when the
// font or the whole font it was made from is missing.
void UseUiFont();

}  // namespace kivo::gtk
