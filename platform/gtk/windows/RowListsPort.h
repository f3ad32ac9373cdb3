// The RowLists role: a list's or a table's rows, turned into UTF-8 for their widgets.
#pragma once

#include "platform/RowLists.h"
#include "platform/gtk/windows/WindowRegistry.h"

namespace kivo::gtk {

class RowListsPort final : public RowLists {
 public:
  explicit RowListsPort(WindowRegistry& registry) : m_registry(registry) {}

  void SetRows(ComponentRef list, const std::vector<ListRow>& rows) override;
  void SetTableRows(ComponentRef table, const std::vector<TableRow>& rows) override;
  std::vector<int> ChosenRows(ComponentRef table) override;

 private:
  WindowRegistry& m_registry;
};

}  // namespace kivo::gtk
