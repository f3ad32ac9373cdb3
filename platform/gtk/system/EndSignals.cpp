// The signals are watched by GLib (a pipe the handler writes to), so nothing runs inside the
// signal handler itself.
#include "platform/gtk/system/EndSignals.h"

#include <glib-unix.h>
#include <signal.h>

#include "platform/gtk/Guarded.h"

namespace kivo::gtk {

EndSignals::EndSignals(std::function<void()> end) : m_end(std::move(end)) {
  for (int signal : {SIGTERM, SIGHUP, SIGINT})
    m_sources.push_back(g_unix_signal_add(signal, Arrived, this));
}

EndSignals::~EndSignals() {
  for (guint source : m_sources) g_source_remove(source);
}

gboolean EndSignals::Arrived(gpointer self) {
  Guarded("ending on a signal", [self] { static_cast<EndSignals*>(self)->m_end(); });
  return G_SOURCE_CONTINUE;
}

}  // namespace kivo::gtk
