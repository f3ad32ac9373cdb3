// A window's client area: children lie exactly at the rectangles the handlers give them,
// whatever sizes the theme would prefer, and its own size does not depend on theirs.
#pragma once

#include <gtkmm/fixed.h>

#include <functional>
#include <map>
#include <vector>

namespace kivo::gtk {

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

class ClientArea : public Gtk::Fixed {
 public:
  ClientArea(int width, int height);

  // Adds a child (managed by the caller) or moves it; children are drawn in the order added.
  void Place(Gtk::Widget& child, const Rect& rect);
  void Forget(Gtk::Widget& child);
  // Draws the child above its siblings.
  void RaiseChild(Gtk::Widget& child);

  // The size the window asks for (its natural size): the last one set, or allocated since.
  void SetWanted(int width, int height);
  int WantedWidth() const { return m_wantW; }
  int WantedHeight() const { return m_wantH; }

  // Runs on every allocation before the children are placed, with the client size.
  std::function<void(int width, int height)> onAllocate;

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void on_remove(Gtk::Widget* child) override;
  // Tab and Shift+Tab go along the rows of controls, each from left to right.
  bool on_focus(Gtk::DirectionType direction) override;

 private:
  std::vector<Gtk::Widget*> FocusOrder() const;

  std::map<Gtk::Widget*, Rect> m_rects;
  int m_wantW;
  int m_wantH;
  bool m_allocating = false;
};

}  // namespace kivo::gtk
