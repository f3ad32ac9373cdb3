// The main window over the whole screen with the page area alone: at the user's request (F11)
// or at a page's (its element then covers the page area).
#pragma once

#include "platform/gtk/windows/Control.h"

namespace kivo::gtk {

// The user's full screen on or off; off also ends a page's.
void SetFullscreen(WindowInstance& window, bool on);
// The window manager took the window off the screen by itself: the controls show again.
void WindowLeftFullscreen(WindowInstance& window);
// WebKit is taking the window to the screen for view's page (on), or back (off).
void PageFullscreen(WindowInstance& window, GtkWidget* view, bool on);

}  // namespace kivo::gtk
