// A browse box's history as bytes, and a box that sleeps with a history kept elsewhere: a tab
// of a restored session or a closed tab brought back, which loads only once shown.
#include <webkit2/webkit2.h>

#include "platform/gtk/browse/BrowseBoxImpl.h"

namespace kivo::gtk {

std::string BrowseBox::History() const {
  const Impl& box = *m_impl;
  WebKitWebViewSessionState* state =
      box.asleep ? (box.sleepState ? webkit_web_view_session_state_ref(box.sleepState) : nullptr)
                 : webkit_web_view_get_session_state(box.view);
  if (!state) return "";
  GBytes* bytes = webkit_web_view_session_state_serialize(state);
  webkit_web_view_session_state_unref(state);
  if (!bytes) return "";
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string out = data ? std::string(data, size) : std::string();
  g_bytes_unref(bytes);
  return out;
}

void BrowseBox::SleepWith(const std::string& address, const std::string& title,
                          const std::string& history) {
  Impl& box = *m_impl;
  // A box that has shown a page has a web process to give back; a fresh one has none yet.
  const bool running = !box.asleep && !Address().empty();
  WebKitWebViewSessionState* state = nullptr;
  if (!history.empty()) {
    GBytes* bytes = g_bytes_new(history.data(), history.size());
    state = webkit_web_view_session_state_new(bytes);  // null for bytes WebKit cannot read
    g_bytes_unref(bytes);
  }
  if (box.sleepState) webkit_web_view_session_state_unref(box.sleepState);
  box.sleepState = state;
  box.sleepAddress = address;
  box.sleepTitle = title;
  box.asleep = true;
  box.titleFallback.disconnect();
  if (running) webkit_web_view_terminate_web_process(box.view);
}

}  // namespace kivo::gtk
