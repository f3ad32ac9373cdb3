// Where the program's own files are found, run from the build or installed.
#pragma once

#include <glib.h>

#include <string>

namespace kivo::gtk {

// The environment's variable when it is set, else the build's own file of that name beside the
// program when it is there as test asks, else the installed one.
std::string ProgramFile(const char* variable, const char* besideName, GFileTest test,
                        const char* installed);

}  // namespace kivo::gtk
