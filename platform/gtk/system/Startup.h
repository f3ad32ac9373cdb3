// Start-up of the toolkit, once per process, before the first window.
#pragma once

#include <string>
#include <vector>

namespace kivo::gtk {

// Opens the display (or ends the process with one line on stderr), readies gtkmm and the web
// process sandbox, and gives the program's own arguments as they came (UTF-8).
std::vector<std::string> StartToolkit(int argc, char** argv);

}  // namespace kivo::gtk
