// Exact placement of the described controls.
#include "platform/gtk/ClientArea.h"

#include <algorithm>

namespace kivo::gtk {

ClientArea::ClientArea(int width, int height) : m_wantW(width), m_wantH(height) {
  set_has_window(false);
}

void ClientArea::Place(Gtk::Widget& child, const Rect& rect) {
  auto it = m_rects.find(&child);
  if (it == m_rects.end()) {
    m_rects[&child] = rect;
    put(child, rect.x, rect.y);
  } else {
    if (it->second == rect) return;
    it->second = rect;
  }
  // During an allocation the children are placed right after the callback anyway.
  if (!m_allocating) queue_allocate();
}

void ClientArea::Forget(Gtk::Widget& child) {
  if (m_rects.count(&child)) remove(child);
}

void ClientArea::RaiseChild(Gtk::Widget& child) {
  auto it = m_rects.find(&child);
  if (it == m_rects.end()) return;
  const Rect rect = it->second;
  child.reference();
  remove(child);
  Place(child, rect);
  child.unreference();
}

void ClientArea::SetWanted(int width, int height) {
  if (width == m_wantW && height == m_wantH) return;
  m_wantW = width;
  m_wantH = height;
  queue_resize();
}

void ClientArea::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = 1;
  natural = std::max(1, m_wantW);
}

void ClientArea::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = 1;
  natural = std::max(1, m_wantH);
}

void ClientArea::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  // What the window has now is what it wants until the next resize asks for more or less.
  m_wantW = allocation.get_width();
  m_wantH = allocation.get_height();
  m_allocating = true;
  if (onAllocate) onAllocate(allocation.get_width(), allocation.get_height());
  m_allocating = false;
  for (auto* child : get_children()) {
    auto it = m_rects.find(child);
    if (it == m_rects.end() || !child->get_visible()) continue;
    int min = 0, nat = 0;
    child->get_preferred_width(min, nat);
    child->get_preferred_height(min, nat);
    const Rect& r = it->second;
    Gtk::Allocation a(allocation.get_x() + r.x, allocation.get_y() + r.y, std::max(1, r.w),
                      std::max(1, r.h));
    child->size_allocate(a);
  }
}

void ClientArea::on_remove(Gtk::Widget* child) {
  m_rects.erase(child);
  Gtk::Fixed::on_remove(child);
}

}  // namespace kivo::gtk
