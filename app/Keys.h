// The keys and mouse actions every browser has, in tables, bound window-wide: the tab,
// navigation and page-tool actions meet here, above the folders that do them.
#pragma once

#include "core/Program.h"

namespace kivo {

// Modifier bits as the key and mouse events carry them.
inline constexpr int kCtrl = 1;
inline constexpr int kShift = 2;
inline constexpr int kAlt = 4;

// One key: its virtual-key code, the modifiers held (exactly these), and what it does; the
// action answers whether it took the key (then it goes no further).
struct KeyBinding {
  int keyCode;
  int modifiers;
  bool (*action)(Program& program);
};

// The action of a key pressed anywhere in the main window, or null when it has none.
const KeyBinding* KeyFor(int keyCode, int modifiers);
// The action of one of the browser's own keys, which a page never has first; null for any
// other key.
const KeyBinding* BrowsersOwnKey(int keyCode, int modifiers);

// A key pressed in the main window, before the control with the focus: a key of the table
// runs its action and, when the action took it, goes no further; any other key goes on
// unchanged. With the focus in a page only the browser's own keys act here: the others are
// the page's first.
void OnKeyPressed(Program& program, const EventArgs& key);
// A key the page had first and left unused: a key of the table but the browser's own acts as
// above.
void OnPageKeyLeft(Program& program, const EventArgs& key);

// Binds the keys, the mouse's extra buttons and wheel, middle clicks, the menu's print item
// and each page's site zoom.
void BindPageTools(Program& program);

}  // namespace kivo
