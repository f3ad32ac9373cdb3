// Finding text in the page in front.
#pragma once

#include "core/Program.h"

namespace kivo {

// Ctrl+F: the find bar for the page in front, with that tab's own find text.
void OpenFind(Program& program);
// F3, Shift+F3: the next or previous match in the page in front; with nothing to find yet, or
// the bar hidden, the bar opens first.
void FindNextMatch(Program& program, bool backwards);

}  // namespace kivo
