// The double's row lists.
#include "tests/support/fake/FakeRows.h"

#include <gtest/gtest.h>

namespace kivo::test {

// Replaces all rows at once. A wrong kind is reported with ADD_FAILURE, which fails the test
// without stopping it, so the rows are still stored.
void FakeRows::SetRows(ComponentRef list, const std::vector<ListRow>& newRows) {
  FakeControl& c = m_store.Live(list, __func__);
  if (c.kind != "list") ADD_FAILURE() << "SetRows on a " << c.kind;
  c.rows = newRows;
}

void FakeRows::SetTableRows(ComponentRef table, const std::vector<TableRow>& newRows) {
  FakeControl& c = m_store.Live(table, __func__);
  if (c.kind != "table") ADD_FAILURE() << "SetTableRows on a " << c.kind;
  c.tableRows = newRows;
  // The chosen row numbers referred to the old rows, so the choice starts empty.
  c.chosenRows.clear();
}

std::vector<int> FakeRows::ChosenRows(ComponentRef table) {
  FakeControl& c = m_store.Live(table, __func__);
  if (c.kind != "table") ADD_FAILURE() << "ChosenRows on a " << c.kind;
  return c.chosenRows;
}

}  // namespace kivo::test
