// The history as the tabs make it: every page that finishes loading in any tab is a visit at
// its final address, and its title follows the page's. Not kept: the program's own pages
// (about:, the pages about a failed load, a crash or a refused certificate), failed loads,
// loads that became downloads, and addresses that hold a whole document (data:, blob:).
#pragma once

#include <string>

#include "core/Program.h"

namespace kivo {

// Whether a page at this address is kept in the history.
bool Recordable(const std::string& address);

// A load event of box: a load that has finished is recorded.
void RecordLoad(Program& program, ComponentRef box);
// The title event of box: the page's entry takes its new title.
void RecordTitle(Program& program, ComponentRef box, const EventArgs& page);

// The status bar says once when the history's file was found broken and begun anew.
void BindVisits(Program& program);
// Says that the history was begun anew, once it is known and the page in front has loaded.
void SayHistoryNotice(Program& program);
inline constexpr const char* kHistoryStartedAnew = "历史记录文件已损坏，已重新开始记录。";

}  // namespace kivo
