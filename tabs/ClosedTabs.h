// Tabs brought back: the last tabs closed in this run, and a tab that waits asleep with a
// kept page and history, as a restored session's tabs do.
#pragma once

#include "core/Program.h"

namespace kivo {

// Tab k is about to close: its page and history are kept, newest first, the last 20 of them.
// A tab that shows no page of the user's (empty, or "about:Tabs") is not kept.
void RememberClosedTab(Program& program, int k);
// Ctrl+Shift+T: the last tab closed opens again at its old position (or the last one, when
// fewer tabs are open now), in front, with its history; nothing when none is kept.
void ReopenClosedTab(Program& program);

// The tab's page and history as they are now.
SavedTab TabAsItIs(Program& program, ComponentRef box);
// Tab k shows box, which waits asleep with the kept tab: its caption and tooltip say what it
// will load, and it loads when first shown.
void PutToSleepAs(Program& program, int k, ComponentRef box, const SavedTab& tab);
// A page of the user's: neither empty nor the tabs page.
bool ShowsUserPage(const SavedTab& tab);

void BindClosedTabs(Program& program);

}  // namespace kivo
