// What /proc tells of processes: when one started, its name, and this program's own helpers.
#pragma once

#include <sys/types.h>

#include <string>

namespace kivo::gtk {

// When the process started, in clock ticks since boot; "" when there is no such process. With
// the process id it names one run, as an id alone may come again.
std::string ProcessStart(pid_t pid);

// The process's name as the kernel keeps it (the first 15 bytes of its file name); "" when
// there is no such process.
std::string ProcessName(pid_t pid);

}  // namespace kivo::gtk
