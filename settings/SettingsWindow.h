// SettingsWindow: the home page (typed or from three presets), the bookmark, the version.
#pragma once

#include "app/Program.h"

namespace kivo {

void BindSettingsWindow(Program& program);

}  // namespace kivo
