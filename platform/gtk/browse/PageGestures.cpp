// The user's presses on a page and whether the page is in front, from the view's GTK events.
#include "platform/gtk/browse/PageGestures.h"

#include "platform/gtk/browse/BrowseBoxImpl.h"

namespace kivo::gtk {
namespace {

// The view's window gained or lost the focus.
void WindowActiveCb(GObject*, GParamSpec*, gpointer data) {
  Guarded("notify::is-active", [&] {
    BrowseBox::Impl& box = BoxOf(data);
    box.gestures.Update(GTK_WIDGET(box.view));
  });
}

bool IsEnter(guint keyval) {
  return keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter || keyval == GDK_KEY_ISO_Enter;
}

}  // namespace

void PageGestures::Update(GtkWidget* view) {
  // The page area unmaps every page but the one it shows; the window is the one with the focus
  // when GTK says it is active.
  GtkWidget* top = gtk_widget_get_toplevel(view);
  const bool front =
      gtk_widget_get_mapped(view) && GTK_IS_WINDOW(top) && gtk_window_is_active(GTK_WINDOW(top));
  if (!front)
    frontSinceUs = 0;
  else if (frontSinceUs == 0)
    frontSinceUs = g_get_monotonic_time();
}

PageGestures::~PageGestures() {
  if (window) {
    g_signal_handler_disconnect(window, windowHandler);
    g_object_remove_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
  }
}

void PageGestures::WatchWindow(GtkWidget* view, gpointer box) {
  GtkWidget* top = gtk_widget_get_toplevel(view);
  if (!GTK_IS_WINDOW(top) || top == window) return;
  if (window) {
    g_signal_handler_disconnect(window, windowHandler);
    g_object_remove_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
  }
  window = top;
  g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
  windowHandler = g_signal_connect(window, "notify::is-active", G_CALLBACK(WindowActiveCb), box);
}

void PageGestures::Button(const GdkEventButton& event) {
  // A double click sends its second press once more as a GDK_2BUTTON_PRESS: no new press.
  if (event.type == GDK_BUTTON_PRESS) {
    ++serial;
    if (event.button != 1) return;
    pressUs = g_get_monotonic_time();
    pressByKey = false;
    releaseUs = 0;
  } else if (event.type == GDK_BUTTON_RELEASE && event.button == 1 && pressUs != 0 && !pressByKey) {
    releaseUs = g_get_monotonic_time();
  }
}

void PageGestures::Key(const GdkEventKey& event) {
  if (event.type == GDK_KEY_RELEASE) {
    heldKeys.erase(event.keyval);
    return;
  }
  if (!heldKeys.insert(event.keyval).second) return;  // the key repeats while held
  ++serial;
  if (!IsEnter(event.keyval)) return;
  pressUs = g_get_monotonic_time();
  pressByKey = true;
  releaseUs = 0;
}

gboolean PageButtonCb(GtkWidget* view, GdkEventButton* event, gpointer data) {
  Guarded("button event", [&] {
    BrowseBox::Impl& box = BoxOf(data);
    box.gestures.Update(view);
    box.gestures.Button(*event);
  });
  return FALSE;
}

gboolean PageKeyCb(GtkWidget* view, GdkEventKey* event, gpointer data) {
  Guarded("key event", [&] {
    BrowseBox::Impl& box = BoxOf(data);
    box.gestures.Update(view);
    box.gestures.Key(*event);
  });
  return FALSE;
}

void PageShownCb(GtkWidget* view, gpointer data) {
  Guarded("map", [&] {
    BrowseBox::Impl& box = BoxOf(data);
    // Keys held as the page went away are released elsewhere.
    if (!gtk_widget_get_mapped(view))
      box.gestures.heldKeys.clear();
    else
      box.gestures.WatchWindow(view, &box);
    box.gestures.Update(view);
    box.popups.FrontChanged(box);
    box.dialogs.FrontChanged(box);
  });
}

}  // namespace kivo::gtk
