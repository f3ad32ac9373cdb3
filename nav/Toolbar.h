// The toolbar's back, forward, refresh, stop and home commands.
#pragma once

#include "core/Program.h"

namespace kivo {

void BindToolbar(Program& program);

// One of the toolbar's browse actions on the page in front, as its button does it.
void BrowseCurrent(Program& program, BrowseAction action);

// Loads the stored home page, or the default one when none is stored, into the current tab.
void GoHome(Program& program);

}  // namespace kivo
