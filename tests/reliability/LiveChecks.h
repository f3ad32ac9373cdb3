// What the reliability tests measure on the live program: its web processes, its browse
// boxes, its memory, and the longest time its main loop went without running; and the page
// server of tests/reliability/server.py in its own process.
#pragma once

#include <dirent.h>
#include <malloc.h>

#include <chrono>
#include <set>

#include "tests/e2e/LiveProgram.h"
#include "ui8/MainWindow.h"

// Defined when the build runs under AddressSanitizer, whose allocator mallinfo cannot see.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace kivo::test {

// The hostile and crashing pages of tests/reliability/server.py.
class ReliabilityServer : public PageServer {
 public:
  ReliabilityServer() : PageServer(KIVO_SOURCE_DIR "/tests/reliability/server.py") {}
};

// Web views in the window's widget tree.
inline int BrowseViews(Gtk::Widget* w) {
  if (!w) return 0;
  int n = std::string(G_OBJECT_TYPE_NAME(w->gobj())) == "WebKitWebView" ? 1 : 0;
  if (auto* c = dynamic_cast<Gtk::Container*>(w))
    for (Gtk::Widget* child : c->get_children()) n += BrowseViews(child);
  return n;
}

// Every web view of the window's tree, to follow them until they are freed.
inline void CollectViews(Gtk::Widget* w, std::vector<GObject*>& out) {
  if (!w) return;
  if (std::string(G_OBJECT_TYPE_NAME(w->gobj())) == "WebKitWebView")
    out.push_back(G_OBJECT(w->gobj()));
  if (auto* c = dynamic_cast<Gtk::Container*>(w))
    for (Gtk::Widget* child : c->get_children()) CollectViews(child, out);
}

// Counts the web views it was shown that have since been freed (finalised), so that a view
// kept alive by a stray reference shows although it has left the window.
class ViewTracker {
 public:
  ViewTracker() = default;
  ViewTracker(const ViewTracker&) = delete;
  ViewTracker& operator=(const ViewTracker&) = delete;
  // Views still alive may outlive the tracker (the window's first one does): let them go.
  ~ViewTracker() {
    for (GObject* v : m_alive) g_object_weak_unref(v, &ViewTracker::Gone, this);
  }
  void Track(Gtk::Widget* top) {
    std::vector<GObject*> views;
    CollectViews(top, views);
    for (GObject* v : views) {
      if (!m_seen.insert(v).second) continue;
      m_alive.insert(v);
      g_object_weak_ref(v, &ViewTracker::Gone, this);
    }
  }
  int Seen() const { return static_cast<int>(m_seen.size()); }
  int Freed() const { return m_freed; }

 private:
  static void Gone(gpointer self, GObject* view) {
    auto* t = static_cast<ViewTracker*>(self);
    t->m_alive.erase(view);
    ++t->m_freed;
  }
  std::set<GObject*> m_seen;  // addresses only: a freed view is never touched again
  std::set<GObject*> m_alive;
  int m_freed = 0;
};

inline Gtk::Window* MainWindowWidget() {
  for (auto* top : Gtk::Window::list_toplevels())
    if (top->get_name() == ui8::MainWindow::kName) return top;
  return nullptr;
}

inline int BrowseViewsOfMainWindow() {
  for (auto* top : Gtk::Window::list_toplevels())
    if (top->get_name() == ui8::MainWindow::kName) return BrowseViews(top);
  return 0;
}

inline long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// Bytes the process has allocated and not freed.
inline long HeapBytes() {
  if (__sanitizer_get_current_allocated_bytes)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
  return static_cast<long>(mallinfo2().uordblks);
}

// The longest time the main loop went without running a 10 ms timeout, from Start() on.
class GapMeter {
 public:
  void Start() {
    Stop();
    m_last = Clock::now();
    m_longestMs = 0;
    m_timer = Glib::signal_timeout().connect(
        [this] {
          const auto now = Clock::now();
          m_longestMs = std::max(
              m_longestMs,
              static_cast<long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(now - m_last).count()));
          m_last = now;
          return true;
        },
        10);
  }
  void Stop() { m_timer.disconnect(); }
  long LongestMs() const { return m_longestMs; }
  ~GapMeter() { Stop(); }

 private:
  using Clock = std::chrono::steady_clock;
  sigc::connection m_timer;
  Clock::time_point m_last;
  long m_longestMs = 0;
};

}  // namespace kivo::test
