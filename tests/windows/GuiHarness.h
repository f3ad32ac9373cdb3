// Helpers for driving the real adapter under the private display: pumping the main loop
// until a condition holds, finding widgets by their control names, real pointer and key
// input through xdotool, and screenshots.
#pragma once

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/Inspection.h"
#include "platform/Platform.h"
#include "platform/gtk/Convert.h"
#include "platform/gtk/GtkPlatform.h"
#include "tests/support/TestText.h"

namespace kivo::test {

inline char gProgramName[] = "kivo_windows_test";

// A fresh platform per test; GTK itself is initialised once per process.
inline std::unique_ptr<Platform> MakePlatform() {
  char* argv[] = {gProgramName, nullptr};
  return MakeGtkPlatform(1, argv);
}

// Set once a running script's deadline has passed: every wait and pump then gives up at once,
// so the script runs to its end, failing, while the windows it holds still stand.
inline bool gScriptOverdue = false;

// Runs the main loop (nested, when called from a handler or timeout) for ms milliseconds.
inline void Pump(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  auto ctx = Glib::MainContext::get_default();
  while (!gScriptOverdue && std::chrono::steady_clock::now() < end) {
    if (!ctx->iteration(false)) g_usleep(2000);
  }
}

// A deadline only bounds a wait for something that is bound to come; on a busy 2-core machine,
// and in the sanitizer build, it comes several times later than on a quiet one.
inline constexpr int kDeadlineRoom = 3;

// Runs the main loop until done() holds or ms milliseconds (times the room above) have passed;
// done()'s last value.
inline bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms) * kDeadlineRoom;
  auto ctx = Glib::MainContext::get_default();
  while (!done()) {
    if (gScriptOverdue || std::chrono::steady_clock::now() >= end) return done();
    if (!ctx->iteration(false)) g_usleep(2000);
  }
  return true;
}

// Whether the window named after a window description is on screen with the focus.
inline bool ActiveWindow(const std::string& window) {
  for (auto* top : Gtk::Window::list_toplevels())
    if (top->get_name() == gtk::ToUtf8(window) && top->get_mapped() && top->is_active())
      return true;
  return false;
}

// Once the window's loop runs: calls script, then closes the window. A deadline closes it
// too, so a stuck script fails instead of hanging.
class Scripted {
 public:
  Scripted(Platform& p, const std::string& window, std::function<void()> script,
           int deadlineMs = 60000) {
    p.windows.Bind(window, "", Event::Created, [&p, window, script](const EventArgs&) {
      Glib::signal_timeout().connect_once(
          [&p, window, script] {
            // Focus events flow only once the window manager has given the window the focus;
            // a loaded machine may take a while.
            WaitFor([&] { return ActiveWindow(window); }, 10000);
            script();
            Pump(100);
            p.windows.CloseWindow(p.windows.Find(window, ""));
          },
          50);
    });
    m_deadline = Glib::signal_timeout().connect(
        [&p, window] {
          ADD_FAILURE() << "deadline passed in " << window;
          p.windows.CloseWindow(p.windows.Find(window, ""));
          return false;
        },
        static_cast<unsigned>(deadlineMs * kDeadlineRoom));
  }
  ~Scripted() { m_deadline.disconnect(); }
  Scripted(const Scripted&) = delete;
  Scripted& operator=(const Scripted&) = delete;

 private:
  sigc::connection m_deadline;
};

inline Gtk::Widget* FindIn(GtkWidget* w, const std::string& name) {
  if (!w) return nullptr;
  if (name == gtk_widget_get_name(w)) return Glib::wrap(w);
  Gtk::Widget* found = nullptr;
  if (GTK_IS_MENU_ITEM(w)) found = FindIn(gtk_menu_item_get_submenu(GTK_MENU_ITEM(w)), name);
  if (!found && GTK_IS_CONTAINER(w)) {
    struct Search {
      const std::string* name;
      Gtk::Widget* found;
    } s{&name, nullptr};
    gtk_container_forall(
        GTK_CONTAINER(w),
        [](GtkWidget* child, gpointer data) {
          auto* search = static_cast<Search*>(data);
          if (!search->found) search->found = FindIn(child, *search->name);
        },
        &s);
    found = s.found;
  }
  return found;
}

// The widget (including notebook tabs and menu items) named after a control, in a window
// that is on screen: mapped, so the window manager has placed it and clicks land.
inline Gtk::Widget* FindWidget(const std::string& window, const std::string& name) {
  for (auto* top : Gtk::Window::list_toplevels()) {
    if (top->get_name() != window || !top->get_mapped()) continue;
    if (auto* w = FindIn(GTK_WIDGET(top->gobj()), name)) return w;
  }
  return nullptr;
}

// A widget's rectangle relative to another widget (the client area, say).
inline Gdk::Rectangle RectIn(Gtk::Widget& w, Gtk::Widget& base) {
  int x = 0, y = 0;
  w.translate_coordinates(base, 0, 0, x, y);
  return Gdk::Rectangle(x, y, w.get_allocated_width(), w.get_allocated_height());
}

// Screen position of a point in a widget (under a window manager the window is not at 0,0), in
// the screen's pixels: GTK counts in the window's units, which a scaled window multiplies.
inline void ScreenPoint(Gtk::Widget& w, int x, int y, int& sx, int& sy) {
  Gtk::Widget* top = w.get_toplevel();
  int ox = 0, oy = 0, wx = 0, wy = 0;
  top->get_window()->get_origin(ox, oy);
  w.translate_coordinates(*top, x, y, wx, wy);
  const int scale = w.get_scale_factor();
  sx = (ox + wx) * scale;
  sy = (oy + wy) * scale;
}

inline void Xdo(const std::string& args) {
  int status = 0;
  std::string out, err;
  Glib::spawn_command_line_sync("xdotool " + args, &out, &err, &status);
  EXPECT_EQ(status, 0) << "xdotool " << args << ": " << err;
}

// A real click (or clicks) at a point of the widget, then lets the events arrive.
inline void Click(Gtk::Widget& w, int x, int y, const std::string& options = "") {
  EXPECT_TRUE(WaitFor([&] { return w.get_mapped(); }, 3000)) << "clicking a widget not shown";
  // GTK counts a new window as mapped before the window manager has placed it; once it has
  // the focus it is where it stays. Menus pop up without the focus.
  auto* top = dynamic_cast<Gtk::Window*>(w.get_toplevel());
  if (top && top->get_window_type() == Gtk::WINDOW_TOPLEVEL)
    WaitFor([&] { return top->is_active(); }, 3000);
  int sx = 0, sy = 0;
  ScreenPoint(w, x, y, sx, sy);
  // No --sync: it waits for a motion that never comes when the pointer is already there.
  Xdo("mousemove " + std::to_string(sx) + " " + std::to_string(sy));
  Pump(150);
  Xdo("click " + options + " 1");
  Pump(300);
}

inline void ClickCentre(Gtk::Widget& w, const std::string& options = "") {
  Click(w, w.get_allocated_width() / 2, w.get_allocated_height() / 2, options);
}

// The whole screen as a PNG in the build folder, for looking at.
inline void Screenshot(const std::string& file) {
  Pump(300);
  int status = 0;
  std::string out, err;
  Glib::spawn_command_line_sync("import -window root " + file, &out, &err, &status);
  EXPECT_EQ(status, 0) << err;
}

}  // namespace kivo::test
