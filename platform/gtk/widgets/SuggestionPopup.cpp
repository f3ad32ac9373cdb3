// Suggestion rows in a pop-up window below the edit box, drawn as the window's lists are:
// white, the window's font, a thin frame, the chosen row in the selection's colour.
#include "platform/gtk/widgets/SuggestionPopup.h"

#include <glibmm/markup.h>

#include <algorithm>

#include "platform/gtk/widgets/Styles.h"

namespace kivo::gtk {

namespace {

std::string Markup(const MarkedLine& pieces) {
  std::string out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const std::string text = Glib::Markup::escape_text(pieces[i]);
    out += i % 2 ? "<b>" + text + "</b>" : text;
  }
  return out;
}

}  // namespace

SuggestionPopup::SuggestionPopup(Gtk::Entry& entry, const std::string& name)
    : m_entry(entry), m_name(name) {
  m_window.set_name(name + ":建议");
  m_window.set_type_hint(Gdk::WINDOW_TYPE_HINT_COMBO);
  m_window.add(m_column);
  m_column.show();
  AddFixedCss(m_window, "window { background-color: #ffffff; border: 1px solid #7a7a7a; }");
  // While an input method composes (pinyin being typed, its candidates chosen with the arrow
  // keys), the keys are the input method's: the list steps aside until the text comes. Tied to
  // the list's window, the connection ends with whichever of the two goes first.
  g_object_set_data(G_OBJECT(m_window.gobj()), "kivo-suggestions", this);
  g_signal_connect_object(
      m_entry.gobj(), "preedit-changed", G_CALLBACK(+[](GtkEntry*, gchar* preedit, gpointer w) {
        auto* self =
            static_cast<SuggestionPopup*>(g_object_get_data(G_OBJECT(w), "kivo-suggestions"));
        if (self && preedit && *preedit) self->Show({});
      }),
      m_window.gobj(), GConnectFlags(0));
}

SuggestionPopup::Row SuggestionPopup::MakeRow(int index) {
  Row row;
  row.box = Gtk::manage(new Gtk::EventBox);
  row.box->set_name(m_name + ":建议:" + std::to_string(index));
  auto* lines = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 1));
  lines->set_border_width(3);
  row.title = Gtk::manage(new Gtk::Label);
  row.address = Gtk::manage(new Gtk::Label);
  for (Gtk::Label* l : {row.title, row.address}) {
    l->set_xalign(0);
    l->set_ellipsize(Pango::ELLIPSIZE_END);
    l->set_width_chars(1);
    lines->pack_start(*l, false, false);
  }
  AddFixedCss(*row.title, "label { " + FontCss("宋体", 13) + " color: #000000; }");
  AddFixedCss(*row.address, "label { " + FontCss("宋体", 12) + " color: #2a6f2a; }");
  // The event box's own node, whatever the theme names it.
  AddFixedCss(*row.box,
              "* { background-color: #ffffff; } *:selected { background-color: #cce4f7; }");
  row.box->add(*lines);
  row.box->add_events(Gdk::BUTTON_RELEASE_MASK);
  row.box->signal_button_release_event().connect([this, index](GdkEventButton* b) {
    if (b->button == 1 && onClicked) onClicked(index);
    return true;
  });
  m_column.pack_start(*row.box, false, false);
  row.box->show_all();
  return row;
}

void SuggestionPopup::Show(const std::vector<SuggestionRow>& rows) {
  if (rows.empty()) {
    m_window.hide();
    m_chosen = -1;
    return;
  }
  while (m_rows.size() < rows.size()) m_rows.push_back(MakeRow(static_cast<int>(m_rows.size())));
  for (size_t i = 0; i < m_rows.size(); ++i) {
    Row& row = m_rows[i];
    row.box->set_visible(i < rows.size());
    if (i >= rows.size()) continue;
    row.title->set_markup(Markup(rows[i].title));
    row.address->set_markup(Markup(rows[i].address));
    row.address->set_visible(!rows[i].address.empty());
  }
  m_shown = static_cast<int>(rows.size());
  Choose(0);
  PlaceBelowEntry();
  m_window.show();
}

void SuggestionPopup::Choose(int row) {
  if (row < 0 || row >= m_shown) return;
  m_chosen = row;
  for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
    if (i == row)
      m_rows[static_cast<size_t>(i)].box->set_state_flags(Gtk::STATE_FLAG_SELECTED, false);
    else
      m_rows[static_cast<size_t>(i)].box->unset_state_flags(Gtk::STATE_FLAG_SELECTED);
  }
}

void SuggestionPopup::PlaceBelowEntry() {
  Gtk::Widget* top = m_entry.get_toplevel();
  int ox = 0, oy = 0, wx = 0, wy = 0;
  if (auto gw = top->get_window()) gw->get_origin(ox, oy);
  m_entry.translate_coordinates(*top, 0, 0, wx, wy);
  if (auto* window = dynamic_cast<Gtk::Window*>(top)) m_window.set_transient_for(*window);
  const int width = std::max(m_entry.get_allocated_width(), 200);
  m_window.set_size_request(width, -1);
  m_window.resize(width, 1);  // its rows decide the height
  m_window.move(ox + wx, oy + wy + m_entry.get_allocated_height());
}

}  // namespace kivo::gtk
