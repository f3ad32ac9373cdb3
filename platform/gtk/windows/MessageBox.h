// The information and question boxes: the text, an icon, Chinese buttons, the program's title.
#pragma once

#include <gtkmm/window.h>

#include <string>

namespace kivo::gtk {

// Modal over parent (may be null); returns when dismissed. text is UTF-8.
void ShowMessageBox(Gtk::Window* parent, const std::string& text);

// The question box: the text, a question icon, 确定 and 取消; true for 确定.
bool AskMessageBox(Gtk::Window* parent, const std::string& text);

}  // namespace kivo::gtk
