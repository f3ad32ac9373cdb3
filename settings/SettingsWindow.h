// SettingsWindow: the home page (typed or from three presets), the bookmark, the version.
#pragma once

#include "core/Program.h"

namespace kivo {

void BindSettingsWindow(Program& program);

}  // namespace kivo
