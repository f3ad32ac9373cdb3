// Moving between tabs and closing them from the keyboard and the mouse: only page tabs are
// chosen, never the trailing tab (choosing it would open a tab).
#pragma once

#include <string>

#include "core/Program.h"

namespace kivo {

// The page tab step tabs (+1 next, -1 previous) away from current among pageTabs page tabs,
// wrapping at both ends.
int PageTabAfter(int current, int pageTabs, int step);

// Makes page tab k current as choosing it on the strip does; the trailing tab or a tab that
// does not exist changes nothing.
void ChoosePageTab(Program& program, int k);
void ChooseNextTab(Program& program);
void ChoosePreviousTab(Program& program);
// Ctrl+1 ... Ctrl+8: page tab n - 1 when there is one; Ctrl+9: the last page tab.
void ChooseTabNumber(Program& program, int n);
void ChooseLastTab(Program& program);

// Closes tab i as the close button closes the current one; any other current tab stays
// current. Tab 0 and the trailing tab stay.
void CloseTab(Program& program, int i);

// A link the user opens in a new tab: the tab goes before the trailing tab and loads it while
// the user stays where they are.
void OpenInBackgroundTab(Program& program, const std::string& address);

}  // namespace kivo
