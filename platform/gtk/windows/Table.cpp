// Tables over a list store: the rows are written in one go, the view detached meanwhile, so a
// few thousand rows take a few milliseconds.
#include "platform/gtk/windows/Table.h"

#include <algorithm>

#include "platform/gtk/widgets/KeyCodes.h"
#include "platform/gtk/widgets/Styles.h"

namespace kivo::gtk {

// The column count is held between 1 and kMaxColumns: no headings give one untitled column, six
// give four. The store is created from m_record, so m_record must stay declared before m_store.
Table::Table(const std::string& name, const std::string& fontCss,
             const std::vector<std::string>& columns, const std::vector<std::string>& widths)
    : m_columns(std::min(std::max<size_t>(columns.size(), 1), kMaxColumns)),
      m_store(Gtk::ListStore::create(m_record)) {
  m_view.set_model(m_store);
  m_view.set_name(name + ":行");
  m_view.set_enable_search(false);     // typing belongs to the window's own search field
  m_view.set_fixed_height_mode(true);  // thousands of rows of one height: laid out at once
  for (size_t i = 0; i < m_columns; ++i) {
    auto* cell = Gtk::manage(new Gtk::CellRendererText);
    cell->property_ellipsize() = Pango::ELLIPSIZE_END;
    auto* column =
        Gtk::manage(new Gtk::TreeViewColumn(i < columns.size() ? columns[i] : "", *cell));
    column->add_attribute(cell->property_text(), m_record.text[i]);
    column->add_attribute(cell->property_weight(), m_record.weight);
    column->set_resizable(true);
    // Fixed height mode accepts only columns of fixed sizing, so this has to come before
    // append_column.
    column->set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
    int width = 120;
    // A missing width stays 120; "80" gives 80; text that is no number reads as 0 and is raised to
    // 20.
    if (i < widths.size()) width = std::max(20, std::atoi(widths[i].c_str()));
    column->set_fixed_width(width);
    column->set_expand(i == 0);
    m_view.append_column(*column);
  }
  auto selection = m_view.get_selection();
  selection->set_mode(Gtk::SELECTION_MULTIPLE);
  // Refusing the heading rows here keeps them out of the selection, and so out of Chosen.
  selection->set_select_function(
      [this](const Glib::RefPtr<Gtk::TreeModel>&, const Gtk::TreeModel::Path& path, bool) {
        auto it = m_store->get_iter(path);
        return it && !(*it)[m_record.heading];
      });
  // The store is flat, so a path's first index is the row's position in the last SetRows.
  m_view.signal_row_activated().connect([this](const Gtk::TreePath& path, Gtk::TreeViewColumn*) {
    if (!path.empty() && onOpened) onOpened(path.front());
  });
  // Connected ahead of the view's own handler; returning false lets the key go on to it.
  m_view.signal_key_release_event().connect(
      [this](GdkEventKey* k) {
        if (onKeyReleased) onKeyReleased(VirtualKey(k), Modifiers(k->state));
        return false;
      },
      false);
  AddFixedCss(m_view, "treeview { " + fontCss + " }");
  m_scroll.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  m_scroll.set_shadow_type(Gtk::SHADOW_IN);
  m_scroll.add(m_view);
  m_view.show();
}

// Detaching the model also drops the selection, so nothing stays chosen after a refill.
void Table::SetRows(const std::vector<TableRow>& rows) {
  m_view.unset_model();
  m_store->clear();
  for (const TableRow& row : rows) {
    Gtk::TreeModel::Row r = *m_store->append();
    // Missing cells become empty text, and cells beyond m_columns are left out.
    for (size_t i = 0; i < m_columns; ++i)
      r[m_record.text[i]] = i < row.cells.size() ? row.cells[i] : std::string();
    r[m_record.heading] = row.heading;
    r[m_record.weight] = row.heading ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL;
  }
  m_view.set_model(m_store);
}

std::vector<int> Table::Chosen() {
  std::vector<int> chosen;
  for (const Gtk::TreePath& path : m_view.get_selection()->get_selected_rows())
    if (!path.empty()) chosen.push_back(path.front());
  // Callers get ascending row indexes whatever order the selection reports.
  std::sort(chosen.begin(), chosen.end());
  return chosen;
}

}  // namespace kivo::gtk
