// Sleeping tabs: when memory runs short, background tabs give their web process back, least
// recently shown first, and load their page again when shown.
#pragma once

#include "core/Program.h"

namespace kivo {

// The box is now in front (and the one that was in front was last seen now).
void NoteTabShown(Program& program, ComponentRef box);
// Wakes the box if it sleeps; true when it did, and until its page has loaded the status line
// says so. Call once its tab is in front.
bool WakeTab(Program& program, ComponentRef box);
// The box's page has loaded since it woke (or failed): it no longer counts as waking.
void NoteTabLoad(Program& program, ComponentRef box);
void ForgetTab(Program& program, ComponentRef box);

// Puts to sleep the background tabs that may sleep, least recently shown first, a few at
// each call while the pressure lasts.
void OnMemoryPressure(Program& program);

void BindTabSleep(Program& program);

}  // namespace kivo
