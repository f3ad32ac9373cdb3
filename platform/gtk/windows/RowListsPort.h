// The RowLists role: a list's rows, turned into UTF-8 for the list's widgets.
#pragma once

#include "platform/RowLists.h"
#include "platform/gtk/windows/WindowRegistry.h"

namespace kivo::gtk {

class RowListsPort final : public RowLists {
 public:
  explicit RowListsPort(WindowRegistry& registry) : m_registry(registry) {}

  void SetRows(ComponentRef list, const std::vector<ListRow>& rows) override;

 private:
  WindowRegistry& m_registry;
};

}  // namespace kivo::gtk
