// Rows of program texts onto a list of widgets.
#include "platform/gtk/windows/RowListsPort.h"

#include "platform/gtk/Convert.h"

namespace kivo::gtk {

// A reference that resolves to no control, or to one without a row list, is ignored. The rows are
// copied because the caller's are const and each line and caption is rewritten; button actions
// pass through as they are.
void RowListsPort::SetRows(ComponentRef list, const std::vector<ListRow>& rows) {
  Control* c = m_registry.Resolve(list);
  if (!c || !c->rows) return;
  std::vector<ListRow> utf8 = rows;
  for (ListRow& row : utf8) {
    for (std::string& line : row.lines) line = ToUtf8(line);
    for (RowButton& button : row.buttons) button.caption = ToUtf8(button.caption);
  }
  c->rows->SetRows(utf8);
}

void RowListsPort::SetTableRows(ComponentRef table, const std::vector<TableRow>& rows) {
  Control* c = m_registry.Resolve(table);
  if (!c || !c->table) return;
  std::vector<TableRow> utf8 = rows;
  for (TableRow& row : utf8)
    for (std::string& cell : row.cells) cell = ToUtf8(cell);
  c->table->SetRows(utf8);
}

// Table::Chosen sorts the indexes; a reference without a table gives the same empty result as
// nothing chosen.
std::vector<int> RowListsPort::ChosenRows(ComponentRef table) {
  Control* c = m_registry.Resolve(table);
  return c && c->table ? c->table->Chosen() : std::vector<int>{};
}

}  // namespace kivo::gtk
