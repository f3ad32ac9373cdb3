// The address bar: Enter or the go button loads its text into the current tab.
#pragma once

#include "core/Program.h"

namespace kivo {

void BindAddressBar(Program& program);

// Completes the address bar's text with "http://" when it holds no ":", loads it into the
// current tab's browse box and gives that box the focus.
void GoToAddress(Program& program);

// The first click after the address bar lost the focus selects its whole text.
void ClickSelect(Program& program);

}  // namespace kivo
