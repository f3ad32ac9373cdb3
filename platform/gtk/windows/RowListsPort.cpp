// Rows of program texts onto a list of widgets.
#include "platform/gtk/windows/RowListsPort.h"

#include "platform/gtk/Convert.h"

namespace kivo::gtk {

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

}  // namespace kivo::gtk
