// Counting a find text's matches in a page by a script of the find bar's own, out of the
// page's scripts' reach. WebKit's own count costs the page's process a pass over the whole
// page for each match (seconds on a long page, while nothing else runs there); the script
// reads the page's shown text once.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace kivo::gtk {

class FindCount {
 public:
  FindCount() = default;
  ~FindCount() { Cancel(); }
  FindCount(const FindCount&) = delete;
  FindCount& operator=(const FindCount&) = delete;

  // Counts the matches of text (UTF-8) in view's page and the frames it may read, ignoring
  // case, up to cap + 1; then done(count), or done(-1) when the page would not say. Starts
  // afresh, dropping a count still running.
  void Start(WebKitWebView* view, const std::string& text, unsigned cap,
             std::function<void(long)> done);
  void Cancel();  // done is not called

 private:
  static void OnDone(GObject* view, GAsyncResult* result, gpointer self);
  GCancellable* m_cancel = nullptr;
  std::function<void(long)> m_done;
};

}  // namespace kivo::gtk
