// MainWindow: its created and resized handlers.
#pragma once

#include "core/Program.h"

namespace kivo {

void BindMainWindow(Program& program);

// Binds every window's events to their handlers; called once before the message loop.
void BindAllWindows(Program& program);

// Created: the first browse box into the browser list, then the command line and first page.
void OnMainWindowCreated(Program& program);

// Resized: stretches the address bar, the tab strip and every browse box with the window.
void ApplyLayoutRule(Program& program);

}  // namespace kivo
