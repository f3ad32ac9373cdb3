// The double's row lists.
#include "tests/support/fake/FakeRows.h"

#include <gtest/gtest.h>

namespace kivo::test {

void FakeRows::SetRows(ComponentRef list, const std::vector<ListRow>& newRows) {
  FakeControl& c = m_store.Live(list, __func__);
  if (c.kind != "list") ADD_FAILURE() << "SetRows on a " << c.kind;
  c.rows = newRows;
}

}  // namespace kivo::test
