// The history window (menu 菜单.C, item 历史记录, and Ctrl+H): the pages visited, newest first,
// grouped by day, found by words as they are typed; opened, forgotten one by one or all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Program.h"

namespace kivo {

// The most rows the window lists; older pages are found by typing.
inline constexpr size_t kHistoryWindowRows = 2000;

void BindHistoryWindow(Program& program);
void OpenHistoryWindow(Program& program);

// The group a visit at this time falls in, by the local calendar: "今天", "昨天", or its date
// ("2026年12月17日").
std::string DayOf(std::int64_t visit, std::int64_t now);

// The table's rows: a heading for each day, then its pages: title (the address when it has
// none), address and the local time of the visit ("09:05").
std::vector<TableRow> HistoryTable(const std::vector<HistoryEntry>& pages, std::int64_t now);

}  // namespace kivo
