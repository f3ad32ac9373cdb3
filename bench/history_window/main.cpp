// The history window at a large history, timed inside the real program: the history is filled
// through the History role (titles Chinese and Latin), then the window is opened the way Ctrl+H
// opens it, again and again; each time counts from the command to the window's first frame
// drawn on screen. Prints one line: {"history_window_ms": [...], "store_ms": the store's own
// answer to the window's question, "entries": N, "fill_s": S}.
//   kivo_history_window_bench [--entries N] [--opens K]
#include <gtkmm.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "history/HistoryWindow.h"
#include "platform/gtk/Convert.h"
#include "platform/gtk/GtkPlatform.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

Gtk::Window* Shown(const char* name) {
  for (Gtk::Window* top : Gtk::Window::list_toplevels())
    if (top->get_name() == name && top->get_mapped()) return top;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  int entries = 100000, opens = 7;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--entries")) entries = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--opens")) opens = std::atoi(argv[i + 1]);
  }
  char* args[] = {argv[0], nullptr};
  auto platform = kivo::MakeGtkPlatform(1, args);
  kivo::Program program(*platform);
  kivo::BindAllWindows(program);

  const auto fillStart = Clock::now();
  const std::string chinese[] = {"新闻", "百度一下，你就知道", "天气预报", "地图", "购物"};
  const std::string latin[] = {"Python docs", "GitHub issue", "Weather today", "Maps", "Shop"};
  for (int i = 0; i < entries; ++i) {
    // The number first: two addresses differ within their first bytes.
    const std::string address = "http://" + std::to_string(i) + ".example.cn/page";
    const std::string title = (i % 2 ? chinese[i % 5] : latin[i % 5]) + " " + std::to_string(i);
    platform->history.RecordVisit(address, kivo::gtk::FromUtf8(title), "");
  }
  // The store writes a moment later, in order: every visit has landed once the last is found.
  const std::string last = "http://" + std::to_string(entries - 1) + ".example.cn/page";
  while (entries > 0) {
    if (!platform->history.Find({last}, 1).empty()) break;
    if (Ms(fillStart) > 600000) return 2;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(10000);
  }
  const double fillSeconds = Ms(fillStart) / 1000;
  // What the store alone takes of it: the window asks for this much.
  const auto askStart = Clock::now();
  platform->history.Recent({}, kivo::kHistoryWindowRows);
  const double storeMs = Ms(askStart);

  std::vector<double> took;
  Glib::signal_timeout().connect_once(
      [&] {
        for (int k = 0; k < opens; ++k) {
          const auto start = Clock::now();
          bool drawn = false;
          sigc::connection watch = Glib::signal_timeout().connect(
              [&] {
                Gtk::Window* w = Shown("HistoryWindow");
                if (!w || !w->get_window()) return true;
                // The first frame painted after the window is on screen.
                GdkFrameClock* clock = gdk_window_get_frame_clock(w->get_window()->gobj());
                struct Done {
                  bool* drawn;
                  Clock::time_point start;
                  std::vector<double>* took;
                  kivo::Platform* platform;
                };
                auto* done = new Done{&drawn, start, &took, platform.get()};
                g_signal_connect_data(clock, "after-paint",
                                      G_CALLBACK(+[](GdkFrameClock* c, gpointer data) {
                                        auto* d = static_cast<Done*>(data);
                                        if (*d->drawn) return;
                                        *d->drawn = true;
                                        d->took->push_back(Ms(d->start));
                                        g_signal_handlers_disconnect_by_data(c, data);
                                        d->platform->windows.CloseWindow(
                                            d->platform->windows.Find("HistoryWindow", ""));
                                        delete d;
                                      }),
                                      done, nullptr, GConnectFlags(0));
                gtk_widget_queue_draw(GTK_WIDGET(w->gobj()));
                return false;
              },
              1);
          kivo::OpenHistoryWindow(program);  // returns once it has closed
          watch.disconnect();
          (void)drawn;
          while (g_main_context_iteration(nullptr, FALSE)) {
          }
        }
        platform->windows.CloseWindow(platform->windows.Find(kivo::kMainWindow, ""));
      },
      2000);
  platform->windows.Run(kivo::kMainWindow);

  std::printf("{\"history_window_ms\": [");
  for (size_t i = 0; i < took.size(); ++i) std::printf("%s%.1f", i ? ", " : "", took[i]);
  std::printf("], \"store_ms\": %.1f, \"entries\": %d, \"fill_s\": %.1f}\n", storeMs, entries,
              fillSeconds);
  return took.size() == static_cast<size_t>(opens) ? 0 : 1;
}
