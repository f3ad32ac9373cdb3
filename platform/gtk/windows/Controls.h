// The controls' properties and texts as the port reads and writes them, and keeping their
// widgets where, and as, the handlers put them.
#pragma once

#include <string>

#include "platform/Platform.h"
#include "platform/gtk/windows/Control.h"

namespace kivo::gtk {

// The window's frame as the port counts it: client area + 8 wide, + 32 high.
inline constexpr int kFrameWidth = 8;
inline constexpr int kFrameHeight = 32;

// The control's rectangle in client-area coordinates (parents' top-left corners added).
Rect Absolute(WindowInstance& window, const Control& control);
// Every control's widget at its rectangle; the status bar along the bottom edge.
void Layout(WindowInstance& window);
// Shown: its own flag, its parents' flags, and for a page's children the current page.
void ApplyVisibility(WindowInstance& window);

// Positions, sizes, visibility and colour; an edit box's selection is the port's (it counts
// the program's bytes).
int GetProp(WindowInstance& window, Control& control, Prop prop);
void SetProp(WindowInstance& window, Control& control, Prop prop, int value);
// UTF-8: an edit box's content, a browse box's title, else the caption shown.
std::string GetControlText(WindowInstance& window, Control& control);
void SetControlText(WindowInstance& window, Control& control, const std::string& text);
void SetTextColor(Control& control, int bgr);

// A label's text as GTK shows it: "\r\n" as a line break.
std::string LabelText(const std::string& text);

}  // namespace kivo::gtk
