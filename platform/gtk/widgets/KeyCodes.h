// GDK key events in the system's terms: Windows virtual-key codes and modifier bits.
#pragma once

#include <gdk/gdk.h>

namespace kivo::gtk {

// Enter and keypad Enter 13, letters as upper-case ASCII, digits as ASCII, Escape 27, ...;
// 0 for a key without a virtual-key code.
int VirtualKey(const GdkEventKey* event);

// 1 Ctrl, 2 Shift, 4 Alt.
int Modifiers(guint state);

}  // namespace kivo::gtk
