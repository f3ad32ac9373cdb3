// Single-line edit boxes and the events the system gives them.
#include "platform/gtk/windows/EditBox.h"

#include <glibmm/main.h>

#include "platform/gtk/widgets/KeyCodes.h"

namespace kivo::gtk {

namespace {

// The position of a pointer event in the widget's own coordinates.
void WidgetPoint(Gtk::Widget& widget, double xRoot, double yRoot, int& x, int& y) {
  int ox = 0, oy = 0, wx = 0, wy = 0;
  Gtk::Widget* top = widget.get_toplevel();
  if (auto gw = top->get_window()) gw->get_origin(ox, oy);
  widget.translate_coordinates(*top, 0, 0, wx, wy);
  x = static_cast<int>(xRoot) - ox - wx;
  y = static_cast<int>(yRoot) - oy - wy;
}

}  // namespace

Gtk::Entry* MakeEditBox(RaiseFn& raise, int unit, const bool& portWrites) {
  auto* e = Gtk::manage(new Gtk::Entry);
  e->set_width_chars(1);  // the described width decides, not a number of characters
  e->set_has_frame(true);
  const int u = unit;
  RaiseFn* raiseFn = &raise;
  e->signal_key_release_event().connect(
      [raiseFn, u](GdkEventKey* k) {
        EventArgs a;
        a.keyCode = VirtualKey(k);
        a.modifiers = Modifiers(k->state);
        (*raiseFn)(u, Event::KeyReleased, a, false);
        return false;
      },
      false);
  const bool* writing = &portWrites;
  e->signal_changed().connect([raiseFn, u, e, writing] {
    if (!*writing && e->has_focus()) (*raiseFn)(u, Event::TextChanged, {}, false);
  });
  e->signal_focus_out_event().connect(
      [raiseFn, u](GdkEventFocus*) {
        (*raiseFn)(u, Event::FocusLost, {}, false);
        return false;
      },
      false);
  // The picture at the start (the connection's state) opens its note once it is let go.
  e->signal_icon_release().connect(
      [raiseFn, u](Gtk::EntryIconPosition where, const GdkEventButton* b) {
        if (where == Gtk::ENTRY_ICON_PRIMARY && b && b->button == 1)
          (*raiseFn)(u, Event::IconClicked, {}, true);
      });
  // GTK opens the context menu on the right press and the menu then takes the release; the
  // system raises the release first and shows the menu after it.
  e->signal_button_press_event().connect(
      [e](GdkEventButton* b) {
        if (b->button != 3 || b->type != GDK_BUTTON_PRESS) return false;
        if (!e->has_focus()) e->grab_focus();
        return true;
      },
      false);
  e->signal_button_release_event().connect(
      [raiseFn, u, e](GdkEventButton* b) {
        if (b->button != 1 && b->button != 3) return false;
        EventArgs a;
        WidgetPoint(*e, b->x_root, b->y_root, a.x, a.y);
        a.modifiers = Modifiers(b->state);
        // Later: the entry's own click handling would otherwise undo a selection made here.
        (*raiseFn)(u, b->button == 1 ? Event::LeftButtonReleased : Event::RightButtonReleased, a,
                   true);
        if (b->button == 3) {
          // After the handler (idle callbacks run in order), unless the entry is gone by then.
          Glib::signal_idle().connect_once(sigc::track_obj(
              [e] {
                gboolean shown = FALSE;
                g_signal_emit_by_name(e->gobj(), "popup-menu", &shown);
              },
              *e));
        }
        return false;
      },
      false);
  return e;
}

}  // namespace kivo::gtk
