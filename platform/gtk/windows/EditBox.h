// A single-line edit box raising the system's events: key released (virtual-key code and
// modifiers), focus lost, left and right button released (position and modifiers).
#pragma once

#include <gtkmm/entry.h>

#include "platform/gtk/windows/Control.h"

namespace kivo::gtk {

// Managed; raise (which must outlive the entry) delivers the events of unit.
Gtk::Entry* MakeEditBox(RaiseFn& raise, int unit);

}  // namespace kivo::gtk
