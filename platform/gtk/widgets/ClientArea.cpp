// Exact placement of the described controls.
#include "platform/gtk/widgets/ClientArea.h"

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

std::vector<Gtk::Widget*> ClientArea::FocusOrder() const {
  // By rows: a control whose top lies above the middle of the first control of the row joins
  // it (the toolbar's buttons are not all at the same height); in a row, from the left.
  std::vector<std::pair<Gtk::Widget*, Rect>> byTop(m_rects.begin(), m_rects.end());
  std::stable_sort(byTop.begin(), byTop.end(),
                   [](const auto& a, const auto& b) { return a.second.y < b.second.y; });
  std::vector<std::pair<int, std::pair<Gtk::Widget*, Rect>>> rows;
  int row = -1, rowMiddle = 0;
  for (const auto& child : byTop) {
    if (row < 0 || child.second.y >= rowMiddle) {
      ++row;
      rowMiddle = child.second.y + child.second.h / 2;
    }
    rows.push_back({row, child});
  }
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    const Rect &ra = a.second.second, &rb = b.second.second;
    return ra.x != rb.x ? ra.x < rb.x : ra.y < rb.y;
  });
  std::vector<Gtk::Widget*> order;
  for (const auto& r : rows) order.push_back(r.second.first);
  return order;
}

bool ClientArea::on_focus(Gtk::DirectionType direction) {
  if (direction != Gtk::DIR_TAB_FORWARD && direction != Gtk::DIR_TAB_BACKWARD)
    return Gtk::Fixed::on_focus(direction);
  std::vector<Gtk::Widget*> order = FocusOrder();
  if (direction == Gtk::DIR_TAB_BACKWARD) std::reverse(order.begin(), order.end());
  auto it = order.begin();
  if (Gtk::Widget* current = get_focus_child()) {
    it = std::find(order.begin(), order.end(), current);
    if (it == order.end()) {
      it = order.begin();
    } else {
      if (current->child_focus(direction)) return true;  // on inside the same control
      ++it;
    }
  }
  for (; it != order.end(); ++it)
    if ((*it)->get_visible() && (*it)->child_focus(direction)) return true;
  return false;
}

void ClientArea::on_remove(Gtk::Widget* child) {
  m_rects.erase(child);
  Gtk::Fixed::on_remove(child);
}

}  // namespace kivo::gtk
