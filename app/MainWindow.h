// MainWindow: its created and resized handlers.
#pragma once

#include "app/Program.h"

namespace kivo {

void BindMainWindow(Program& program);

// Created: the first browse box into the browser list, then the command line and first page.
void OnMainWindowCreated(Program& program);

// Resized: stretches the address bar, the tab strip and every browse box with the window.
void ApplyLayoutRule(Program& program);

}  // namespace kivo
