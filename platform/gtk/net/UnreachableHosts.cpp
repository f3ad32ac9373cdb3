// The memory of unreachable endpoints, shared by every GET and by the page loads that feed it.
#include "platform/gtk/net/UnreachableHosts.h"

#include <map>
#include <mutex>

namespace kivo::gtk {
namespace {

// Until when each endpoint is skipped.
struct Unreachable {
  std::mutex mutex;
  std::map<std::string, Clock::time_point> until;
};

Unreachable& Memory() {
  static Unreachable memory;
  return memory;
}

}  // namespace

bool IsRemembered(const std::string& endpoint, Clock::time_point now) {
  Unreachable& m = Memory();
  std::lock_guard<std::mutex> lock(m.mutex);
  auto at = m.until.find(endpoint);
  return at != m.until.end() && now < at->second;
}

void Remember(const std::string& endpoint, Clock::time_point until) {
  Unreachable& m = Memory();
  std::lock_guard<std::mutex> lock(m.mutex);
  const auto now = Clock::now();
  std::erase_if(m.until, [&](const auto& entry) { return entry.second <= now; });  // stays small
  m.until[endpoint] = until;
}

void Forget(const std::string& endpoint) {
  Unreachable& m = Memory();
  std::lock_guard<std::mutex> lock(m.mutex);
  m.until.erase(endpoint);
}

bool AnyRemembered() {
  Unreachable& m = Memory();
  std::lock_guard<std::mutex> lock(m.mutex);
  return !m.until.empty();
}

}  // namespace kivo::gtk
