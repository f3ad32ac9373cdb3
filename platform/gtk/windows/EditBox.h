// A single-line edit box raising the system's events: key released (virtual-key code and
// modifiers), focus lost, left and right button released (position and modifiers), and the
// user's changes of its text while it has the focus.
#pragma once

#include <gtkmm/entry.h>

#include "platform/gtk/windows/Control.h"

namespace kivo::gtk {

// Managed; raise (which must outlive the entry) delivers the events of unit. While
// portWrites holds, a change of the text is the port's and raises nothing.
Gtk::Entry* MakeEditBox(RaiseFn& raise, int unit, const bool& portWrites);

}  // namespace kivo::gtk
