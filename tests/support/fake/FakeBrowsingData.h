// The double's browsing data: clearings wait until the test finishes them, and work or not.
#pragma once

#include <functional>
#include <vector>

#include "platform/BrowsingData.h"
#include "tests/support/fake/FakeControls.h"

namespace kivo::test {

class FakeBrowsingData final : public BrowsingData {
 public:
  explicit FakeBrowsingData(FakeControls& store) : m_store(store) {}

  bool clearingWorks = true;    // whether clearing the browsing data works
  int browsingDataCleared = 0;  // clearings finished

  // Clearings asked for finish now (the adapter's finish later, from the loop).
  void FinishClearing();
  int ClearingsPending() const { return static_cast<int>(m_clearings.size()); }

  void ClearBrowsingData(std::function<void(bool)> done) override;

 private:
  FakeControls& m_store;
  std::vector<std::function<void(bool)>> m_clearings;
};

}  // namespace kivo::test
