// Ads and trackers blocked: the switch for every tab in 菜单.C, the switch for a site in the
// page's context menu, and Blocking.ini, which keeps both.
#pragma once

#include <string>
#include <vector>

#include "core/Program.h"

namespace kivo {

// Reads Blocking.ini into the filters and binds the switches.
void BindBlocking(Program& program);
// The menu item's tick as the file has it (the main window is made).
void ShowBlockingTick(Program& program);

// The hosts a Blocking.ini value names (comma-separated), and the value for hosts.
std::vector<std::string> UnfilteredHosts(const std::string& value);
std::string UnfilteredValue(const std::vector<std::string>& hosts);

}  // namespace kivo
