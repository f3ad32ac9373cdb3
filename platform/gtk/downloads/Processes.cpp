// Processes from /proc/<pid>/stat: the name is the field in parentheses (which may itself hold
// spaces and parentheses, so it ends at the last ')'), the fields after it are numbered from 3:
// the state, the parent, …, the start (22).
#include "platform/gtk/downloads/Processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace kivo::gtk {
namespace {

struct Stat {
  std::string name;
  char state = 0;
  pid_t parent = 0;
  std::string start;
};

// A process may end between the opening of its stat file and the reading: the read then fails
// (ESRCH), which a C++ stream would throw out of the signal handler that asked. Read plainly.
std::string StatText(const std::string& pid) {
  std::string text;
  const int fd = open(("/proc/" + pid + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[1024];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  close(fd);
  return text;
}

bool Read(const std::string& pid, Stat& out) {
  const std::string stat = StatText(pid);
  const size_t open = stat.find('(');
  const size_t close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  out.name = stat.substr(open + 1, close - open - 1);
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  for (int i = 3; fields >> field; ++i) {
    if (i == 3) out.state = field[0];
    if (i == 4) out.parent = static_cast<pid_t>(std::atol(field.c_str()));
    if (i == 22) {
      out.start = field;
      return true;
    }
  }
  return false;
}

}  // namespace

std::string ProcessStart(pid_t pid) {
  Stat s;
  return Read(std::to_string(pid), s) ? s.start : "";
}

std::string ProcessName(pid_t pid) {
  Stat s;
  return Read(std::to_string(pid), s) ? s.name : "";
}

bool Runs(const ProcessRun& run) {
  Stat s;
  return Read(std::to_string(run.pid), s) && s.start == run.start && s.state != 'Z' &&
         s.state != 'X';
}

std::vector<ProcessRun> Descendants(const std::string& name) {
  std::map<pid_t, std::vector<std::pair<pid_t, Stat>>> children;
  if (DIR* proc = opendir("/proc")) {
    while (dirent* e = readdir(proc)) {
      Stat s;
      if (e->d_name[0] >= '1' && e->d_name[0] <= '9' && Read(e->d_name, s))
        children[s.parent].emplace_back(static_cast<pid_t>(std::atol(e->d_name)), s);
    }
    closedir(proc);
  }
  std::vector<ProcessRun> found;
  std::vector<pid_t> pending{getpid()};
  std::set<pid_t> seen;
  while (!pending.empty()) {
    const pid_t parent = pending.back();
    pending.pop_back();
    if (!seen.insert(parent).second) continue;
    for (const auto& [pid, s] : children[parent]) {
      if (s.name == name) found.push_back({pid, s.start});
      pending.push_back(pid);
    }
  }
  return found;
}

}  // namespace kivo::gtk
