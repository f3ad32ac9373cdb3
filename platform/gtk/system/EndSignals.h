// A request from outside to end the program (SIGTERM from a logout or `kill`, SIGHUP from a
// closed terminal, SIGINT from Ctrl+C) ends it as closing its window does: on the main loop,
// so that everything the run keeps is written and the next start knows it ended well.
#pragma once

#include <glib.h>

#include <functional>
#include <vector>

namespace kivo::gtk {

class EndSignals {
 public:
  // end runs on the main loop, once per signal that arrives.
  explicit EndSignals(std::function<void()> end);
  ~EndSignals();
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

 private:
  static gboolean Arrived(gpointer self);

  std::function<void()> m_end;
  std::vector<guint> m_sources;
};

}  // namespace kivo::gtk
