// The information box: the text, an information icon, one OK button, the program's title.
#pragma once

#include <gtkmm/window.h>

#include <string>

namespace kivo::gtk {

// Modal over parent (may be null); returns when dismissed. text is UTF-8.
void ShowMessageBox(Gtk::Window* parent, const std::string& text);

}  // namespace kivo::gtk
