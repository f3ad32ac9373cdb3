// Processes from /proc/<pid>/stat: the name is the field in parentheses (which may itself hold
// spaces and parentheses, so it ends at the last ')'), the fields after it are numbered from 3.
#include "platform/gtk/Processes.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace kivo::gtk {
namespace {

std::string Stat(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

std::string ProcessStart(pid_t pid) {
  const std::string stat = Stat(pid);
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return "";
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  for (int i = 3; fields >> field; ++i)
    if (i == 22) return field;
  return "";
}

std::string ProcessName(pid_t pid) {
  const std::string stat = Stat(pid);
  const size_t open = stat.find('(');
  const size_t close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return "";
  return stat.substr(open + 1, close - open - 1);
}

}  // namespace kivo::gtk
