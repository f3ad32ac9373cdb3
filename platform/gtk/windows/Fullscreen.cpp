// Full screen: the menu bar and every control but the page area hide (Controls.cpp lays the
// page area over the whole client area meanwhile); the window manager gives the window the
// screen. Leaving shows them again, and the resize that follows runs the layout rule.
#include "platform/gtk/windows/Fullscreen.h"

#include <webkit2/webkit2.h>

#include "platform/gtk/windows/Controls.h"

namespace kivo::gtk {

namespace {

void Show(WindowInstance& w, FullscreenMode mode) {
  w.fullscreen = mode;
  if (w.menuBar) w.menuBar->set_visible(mode == FullscreenMode::Off);
  ApplyVisibility(w);
  Layout(w);
}

void ForgetPage(WindowInstance& w) {
  if (w.fullscreenPage)
    g_object_remove_weak_pointer(G_OBJECT(w.fullscreenPage),
                                 reinterpret_cast<gpointer*>(&w.fullscreenPage));
  w.fullscreenPage = nullptr;
}

}  // namespace

void SetFullscreen(WindowInstance& w, bool on) {
  if (on) {
    if (w.fullscreen != FullscreenMode::Off) return;
    Show(w, FullscreenMode::Window);
    w.window->fullscreen();
    return;
  }
  if (w.fullscreen == FullscreenMode::Page && w.fullscreenPage) {
    // WebKit leaves its own full screen when the page does; it then restores the window.
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(w.fullscreenPage),
                                        "document.exitFullscreen()", -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
  }
  ForgetPage(w);
  if (w.fullscreen == FullscreenMode::Off) return;
  Show(w, FullscreenMode::Off);
  w.window->unfullscreen();
}

void WindowLeftFullscreen(WindowInstance& w) {
  if (w.fullscreen == FullscreenMode::Off) return;
  ForgetPage(w);
  Show(w, FullscreenMode::Off);
}

void PageFullscreen(WindowInstance& w, GtkWidget* view, bool on) {
  if (on) {
    ForgetPage(w);
    w.fullscreenPage = view;
    g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&w.fullscreenPage));
    Show(w, FullscreenMode::Page);
    return;
  }
  if (w.fullscreen != FullscreenMode::Page) return;
  ForgetPage(w);
  Show(w, FullscreenMode::Off);
}

}  // namespace kivo::gtk
