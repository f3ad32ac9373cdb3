// Rows built once and refilled: a list that follows running downloads is rewritten a few times
// a second, and the button under the pointer must stay the same widget meanwhile.
#include "platform/gtk/windows/RowList.h"

#include <gtkmm/separator.h>

#include "platform/gtk/widgets/Styles.h"
#include "platform/gtk/windows/WindowBuilder.h"

namespace kivo::gtk {

RowList::RowList(const std::string& name, const std::string& fontCss)
    : m_name(name), m_fontCss(fontCss) {
  m_scroll.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  m_scroll.set_shadow_type(Gtk::SHADOW_IN);
  m_scroll.add(m_column);
  m_column.show();
  AddFixedCss(m_column, "box { background-color: #ffffff; }");
}

RowList::Row RowList::MakeRow() {
  Row row;
  row.box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  row.box->set_border_width(8);
  row.buttonBox = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  row.buttonBox->set_valign(Gtk::ALIGN_CENTER);
  auto* lines = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  row.box->pack_start(*lines, true, true);
  row.box->pack_end(*row.buttonBox, false, false);
  auto* frame = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL));
  frame->pack_start(*row.box, false, false);
  frame->pack_start(*Gtk::manage(new Gtk::Separator(Gtk::ORIENTATION_HORIZONTAL)), false, false);
  m_column.pack_start(*frame, false, false);
  frame->show_all();
  return row;
}

void RowList::Fill(Row& row, int index, const ListRow& content) {
  auto* lines = dynamic_cast<Gtk::Box*>(row.box->get_children().front());
  while (row.lines.size() < content.lines.size()) {
    auto* l = Gtk::manage(new Gtk::Label);
    l->set_xalign(0);
    l->set_ellipsize(Pango::ELLIPSIZE_MIDDLE);  // a long name keeps its extension in sight
    l->set_width_chars(1);
    AddFixedCss(*l, "label { " + m_fontCss + (row.lines.empty() ? " font-weight: bold;" : "") +
                        " color: " + (row.lines.empty() ? "#000000" : "#555555") + "; }");
    lines->pack_start(*l, false, false);
    l->show();
    row.lines.push_back(l);
  }
  for (size_t i = 0; i < row.lines.size(); ++i) {
    const std::string text = i < content.lines.size() ? content.lines[i] : "";
    if (row.lines[i]->get_text() != text) row.lines[i]->set_text(text);
    row.lines[i]->set_tooltip_text(i == 0 ? text : "");
    row.lines[i]->set_visible(i < content.lines.size());
  }
  // The names carry the row's index: a row moved down is renamed with its buttons.
  Identify(*row.box, m_name + ":" + std::to_string(index));
  if (row.buttons != content.buttons) {
    for (Gtk::Widget* old : row.buttonBox->get_children()) delete old;
    for (size_t b = 0; b < content.buttons.size(); ++b) {
      auto* button = Gtk::manage(new Gtk::Button(content.buttons[b].caption));
      AddFixedCss(*button, KindCss(ControlKind::Button) + " button { " + m_fontCss + " }");
      button->set_size_request(-1, 24);
      // Row i stays at index i: rows are only added and removed at the end.
      button->signal_clicked().connect([this, index, action = content.buttons[b].action] {
        if (onClicked) onClicked(index, action);
      });
      row.buttonBox->pack_start(*button, false, false);
      button->show();
    }
    row.buttons = content.buttons;
  }
  int b = 0;
  for (Gtk::Widget* button : row.buttonBox->get_children())
    Identify(*button, m_name + ":" + std::to_string(index) + ":" +
                          row.buttons[static_cast<size_t>(b++)].caption);
}

void RowList::SetRows(const std::vector<ListRow>& rows) {
  while (m_rows.size() > rows.size()) {
    delete m_rows.back().box->get_parent();  // the row's frame, with its separator
    m_rows.pop_back();
  }
  m_rows.reserve(rows.size());
  while (m_rows.size() < rows.size()) m_rows.push_back(MakeRow());
  for (size_t i = 0; i < rows.size(); ++i) Fill(m_rows[i], static_cast<int>(i), rows[i]);
}

}  // namespace kivo::gtk
