// Whether the system is short of memory: GLib's low-memory warnings, the memory still
// available, and a developer's switch that makes the same pressure on demand.
#pragma once

#include <glib-object.h>

#include <functional>

namespace kivo::gtk {

class MemoryPressure {
 public:
  // onPressure runs on the main loop at once for a warning, and at each check while the
  // pressure lasts.
  explicit MemoryPressure(std::function<void()> onPressure);
  ~MemoryPressure();
  MemoryPressure(const MemoryPressure&) = delete;
  MemoryPressure& operator=(const MemoryPressure&) = delete;

  // Starts watching; the first check comes after the first period.
  void Start();

 private:
  static gboolean Check(gpointer self);
  static void Warned(GObject* monitor, int level, gpointer self);
  bool UnderPressure() const;

  std::function<void()> m_onPressure;
  GObject* m_monitor = nullptr;
  guint m_timer = 0;
  gint64 m_warnedUs = 0;  // monotonic time of GLib's last warning
};

// The memory available to new work, in KiB, from /proc/meminfo (with its total); false when
// it cannot be read.
bool AvailableMemory(long long& availableKiB, long long& totalKiB);

}  // namespace kivo::gtk
