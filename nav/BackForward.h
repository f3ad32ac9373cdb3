// The back and forward buttons' lists: a right click or a held press on 后退 or 前进 lists the
// current tab's pages that way, and choosing one goes there.
#pragma once

#include "core/Program.h"

namespace kivo {

inline constexpr size_t kBackForwardItems = 15;

void BindBackForwardLists(Program& program);

}  // namespace kivo
