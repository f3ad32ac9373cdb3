// "清除浏览数据": cookies, cache and site data of every site, after a question.
#pragma once

#include "core/Program.h"

namespace kivo {

void BindBrowsingData(Program& program);

// Asks first; 确定 clears, and the user is told once it is done.
void ClearBrowsingData(Program& program);

}  // namespace kivo
