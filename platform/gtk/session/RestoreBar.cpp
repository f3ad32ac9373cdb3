// The restore bar.
#include "platform/gtk/session/RestoreBar.h"

#include <glibmm/main.h>

#include "platform/gtk/Guarded.h"
#include "platform/gtk/widgets/Styles.h"

namespace kivo::gtk {

namespace {

// Asks whether to restore and passes the reply to a stored callback. Offer stores the callback,
// places the strip and shows it; a click goes through Answer, which hides the strip before calling
// back, while Withdraw hides it and drops the callback. A resize of the page area schedules
// PlaceOverPages, which reads the caller's area rectangle afresh.
constexpr int kHeight = 34;
constexpr int kScrollbarRoom = 18;  // the page's own scroll bar stays reachable

}  // namespace

RestoreBar::RestoreBar(ClientArea& client, Gtk::Stack& pages, const Rect& area)
    : m_client(client), m_pages(pages), m_area(area) {
  m_window.set_name("RestoreBar");
  m_text.set_name("RestoreText");
  m_restore.set_name("RestoreButton");
  m_close.set_name("RestoreClose");
  m_restore.set_label("恢复");
  m_close.set_label("×");
  m_close.set_tooltip_text("不恢复");
  atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(m_close.gobj())), "不恢复");
  m_text.set_xalign(0);
  m_text.set_ellipsize(Pango::ELLIPSIZE_END);
  for (Gtk::Button* b : {&m_restore, &m_close}) b->set_focus_on_click(false);
  AddFixedCss(m_box, "box { background-color: #fdf6d8; border: 1px solid #c9b46a; padding: 3px; }");
  const std::string font = "* { " + FontCss("", 12) + " }";
  for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&m_text, &m_restore, &m_close})
    AddFixedCss(*w, font);
  m_box.pack_start(m_text, true, true, 4);
  m_box.pack_start(m_restore, false, false);
  m_box.pack_start(m_close, false, false);
  m_window.set_visible_window(true);
  m_window.add(m_box);
  m_box.show_all();
  m_restore.signal_clicked().connect([this] { Answer(true); });
  m_close.signal_clicked().connect([this] { Answer(false); });
  // The page area moves and grows with the window; the bar keeps to its top.
  m_allocated = m_pages.signal_size_allocate().connect([this](Gtk::Allocation&) {
    // Placement waits for an idle turn, because moving a child during size allocation would ask
    // for layout inside layout. While one is queued, further allocations add no second.
    if (m_window.get_visible() && !m_placeLater.connected())
      m_placeLater = Glib::signal_idle().connect([this] {
        PlaceOverPages();
        return false;
      });
  });
}

RestoreBar::~RestoreBar() {
  // Both handlers capture this, so they are cut before the members go.
  m_allocated.disconnect();
  m_placeLater.disconnect();
  if (m_window.get_parent()) m_client.Forget(m_window);
}

void RestoreBar::Offer(const std::string& text, std::function<void(bool)> answered) {
  m_text.set_text(text);
  m_answered = std::move(answered);
  // Added after the page area: its window lies above the views'.
  if (!m_window.get_parent()) m_client.Place(m_window, {0, 0, 1, kHeight});
  // Clearing the remembered rectangle makes PlaceOverPages place again even when the area is
  // unchanged since the last offer.
  m_placed = {};
  PlaceOverPages();
  m_window.show();
}

void RestoreBar::Withdraw() {
  m_answered = nullptr;
  m_window.hide();
}

bool RestoreBar::Shown() const {
  return m_window.get_visible();
}

void RestoreBar::Answer(bool restore) {
  // The callback is moved out first, so it may call Offer again without its new callback being
  // wiped here afterwards.
  std::function<void(bool)> answered = std::move(m_answered);
  m_answered = nullptr;
  m_window.hide();
  if (answered) Guarded("restore bar", [&] { answered(restore); });
}

void RestoreBar::PlaceOverPages() {
  // An area 800 wide gives a bar of 782; a width of 18 or less gives 1, not zero or a negative
  // number.
  const Rect r{m_area.x, m_area.y, std::max(1, m_area.w - kScrollbarRoom), kHeight};
  if (r == m_placed) return;
  m_placed = r;
  m_client.Place(m_window, r);
}

}  // namespace kivo::gtk
