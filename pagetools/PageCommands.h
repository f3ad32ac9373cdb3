// The commands the keys and menus give besides tabs and zoom: the address bar, the whole
// screen, Esc, printing.
#pragma once

#include "core/Program.h"

namespace kivo {

// The address bar with the focus and its whole text selected, ready to be typed over.
void FocusAddressBar(Program& program);
// F11: the page alone on the whole screen, or back; from a page's own full screen, back.
void ToggleFullscreen(Program& program);
// Esc: a page's own full screen ends; else a loading page, or one waiting on its own dialog,
// stops (and its dialogs end). False when neither applied, so the key goes on to the page or
// the control with the focus.
bool Escape(Program& program);
// The print dialog for the page in front.
void PrintPage(Program& program);

}  // namespace kivo
