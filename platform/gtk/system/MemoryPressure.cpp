// The memory-pressure watch.
#include "platform/gtk/system/MemoryPressure.h"

#include <gio/gio.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kivo::gtk {
namespace {

constexpr guint kCheckMs = 2000;
// A warning from GLib counts as pressure for this long: it says so once, not while it lasts.
constexpr gint64 kWarningUs = 10 * G_USEC_PER_SEC;
// Short of memory: less available than a twentieth of it, or than this on a small machine.
constexpr long long kFloorKiB = 256 * 1024;

// A developer's aid: while the file this names exists, memory counts as short.
bool SwitchIsOn() {
  const char* path = std::getenv("KIVO_MEMORY_PRESSURE_FILE");
  return path && path[0] && g_file_test(path, G_FILE_TEST_EXISTS);
}

}  // namespace

bool AvailableMemory(long long& availableKiB, long long& totalKiB) {
  FILE* f = std::fopen("/proc/meminfo", "r");
  if (!f) return false;
  availableKiB = totalKiB = -1;
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    long long value = 0;
    if (std::sscanf(line, "MemTotal: %lld kB", &value) == 1) totalKiB = value;
    if (std::sscanf(line, "MemAvailable: %lld kB", &value) == 1) availableKiB = value;
  }
  std::fclose(f);
  return availableKiB >= 0 && totalKiB > 0;
}

MemoryPressure::MemoryPressure(std::function<void()> onPressure)
    : m_onPressure(std::move(onPressure)) {}

MemoryPressure::~MemoryPressure() {
  if (m_timer) g_source_remove(m_timer);
  if (m_monitor) {
    g_signal_handlers_disconnect_by_data(m_monitor, this);
    g_object_unref(m_monitor);
  }
}

void MemoryPressure::Start() {
  if (m_timer) return;
  m_monitor = G_OBJECT(g_memory_monitor_dup_default());
  if (m_monitor) g_signal_connect(m_monitor, "low-memory-warning", G_CALLBACK(Warned), this);
  m_timer = g_timeout_add(kCheckMs, Check, this);
}

bool MemoryPressure::UnderPressure() const {
  if (SwitchIsOn()) return true;
  if (m_warnedUs && g_get_monotonic_time() - m_warnedUs < kWarningUs) return true;
  long long available = 0, total = 0;
  if (!AvailableMemory(available, total)) return false;
  return available < std::max(kFloorKiB, total / 20);
}

gboolean MemoryPressure::Check(gpointer self) {
  auto* watch = static_cast<MemoryPressure*>(self);
  if (watch->UnderPressure() && watch->m_onPressure) watch->m_onPressure();
  return G_SOURCE_CONTINUE;
}

void MemoryPressure::Warned(GObject*, int, gpointer self) {
  auto* watch = static_cast<MemoryPressure*>(self);
  watch->m_warnedUs = g_get_monotonic_time();
  if (watch->m_onPressure) watch->m_onPressure();
}

}  // namespace kivo::gtk
