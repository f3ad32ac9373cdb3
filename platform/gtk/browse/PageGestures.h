// The user's own input on a page, as the page's guards need it: since when the page has been
// the one in front in the focused window, and the presses and releases on it, with their times.
// A page's script can make neither: only real input reaches these GTK events.
#pragma once

#include <gtk/gtk.h>

#include <set>

namespace kivo::gtk {

struct PageGestures {
  PageGestures() = default;
  ~PageGestures();
  PageGestures(const PageGestures&) = delete;
  PageGestures& operator=(const PageGestures&) = delete;

  // Monotonic microseconds; 0 is never, or not now.
  gint64 frontSinceUs = 0;      // the view is the page in front, in the window with the focus
  gint64 pressUs = 0;           // the last press of the primary button, or of Enter, on the view
  gint64 releaseUs = 0;         // the primary button's release after that press; 0 before it
  bool pressByKey = false;      // that press was Enter, which acts as it goes down
  unsigned serial = 0;          // counts the user's presses on the view: buttons and fresh keys
  std::set<guint> heldKeys;     // keys down now: a key's repeats are no new gesture
  GtkWidget* window = nullptr;  // the window watched; cleared as it goes
  gulong windowHandler = 0;

  // The view was shown, hidden, or its window gained or lost the focus.
  void Update(GtkWidget* view);
  // Follows the focus of the view's window (box: the callback's data).
  void WatchWindow(GtkWidget* view, gpointer box);
  void Button(const GdkEventButton& event);
  void Key(const GdkEventKey& event);
};

// The view's GTK signals; data is the box (BrowseBox::Impl*). None of them takes the event:
// the page still gets every press.
gboolean PageButtonCb(GtkWidget* view, GdkEventButton* event, gpointer box);
gboolean PageKeyCb(GtkWidget* view, GdkEventKey* event, gpointer box);
// "map" and "unmap": the page area shows another tab's page, or this one again.
void PageShownCb(GtkWidget* view, gpointer box);

}  // namespace kivo::gtk
