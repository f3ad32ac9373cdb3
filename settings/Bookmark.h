// The single bookmark: offered from the address bar, confirmed in BookmarkWindow, opened back.
#pragma once

#include "core/Program.h"

namespace kivo {

void BindBookmark(Program& program);

// The star's action: offers the address bar's text in BookmarkWindow.
void AddBookmark(Program& program);

}  // namespace kivo
