// UpdateWindow: fetches the latest published version and compares it with this one.
#pragma once

#include <string>

#include "core/Program.h"

namespace kivo {

void BindUpdateWindow(Program& program);

// The address of the update check, built from the configured host and account.
std::string UpdateCheckAddress();

}  // namespace kivo
