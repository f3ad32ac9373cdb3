// The double's row lists: a list's rows as a record.
#pragma once

#include <vector>

#include "platform/RowLists.h"
#include "tests/support/fake/FakeControls.h"

namespace kivo::test {

class FakeRows final : public RowLists {
 public:
  explicit FakeRows(FakeControls& store) : m_store(store) {}

  void SetRows(ComponentRef list, const std::vector<ListRow>& newRows) override;

 private:
  FakeControls& m_store;
};

}  // namespace kivo::test
