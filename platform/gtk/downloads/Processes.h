// What /proc tells of processes: when one started, its name, and this program's own helpers.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace kivo::gtk {

// When the process started, in clock ticks since boot; "" when there is no such process. With
// the process id it names one run, as an id alone may come again.
std::string ProcessStart(pid_t pid);

// The process's name as the kernel keeps it (the first 15 bytes of its file name); "" when
// there is no such process.
std::string ProcessName(pid_t pid);

// One run of a process.
struct ProcessRun {
  pid_t pid = 0;
  std::string start;  // as ProcessStart gives it
};

// Whether that run goes on: it has not ended, and is not an ended one waiting to be reaped.
bool Runs(const ProcessRun& run);

// The runs of this process's children, and theirs, that have this name.
std::vector<ProcessRun> Descendants(const std::string& name);

}  // namespace kivo::gtk
