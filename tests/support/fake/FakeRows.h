// The double's row lists and tables: a list's rows, a table's rows and its choice as a record.
#pragma once

#include <vector>

#include "platform/RowLists.h"
#include "tests/support/fake/FakeControls.h"

namespace kivo::test {

class FakeRows final : public RowLists {
 public:
  explicit FakeRows(FakeControls& store) : m_store(store) {}

  void SetRows(ComponentRef list, const std::vector<ListRow>& newRows) override;
  void SetTableRows(ComponentRef table, const std::vector<TableRow>& newRows) override;
  std::vector<int> ChosenRows(ComponentRef table) override;

 private:
  FakeControls& m_store;
};

}  // namespace kivo::test
