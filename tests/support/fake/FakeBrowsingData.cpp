// The double's browsing data.
#include "tests/support/fake/FakeBrowsingData.h"

namespace kivo::test {

void FakeBrowsingData::ClearBrowsingData(std::function<void(bool)> done) {
  m_store.log.push_back("ClearBrowsingData");
  m_clearings.push_back(std::move(done));
}

void FakeBrowsingData::FinishClearing() {
  std::vector<std::function<void(bool)>> finishing;
  // Swapped out first, so a callback that asks for another clearing adds to the fresh list, which
  // waits for the next FinishClearing, and does not disturb this loop.
  finishing.swap(m_clearings);
  for (auto& done : finishing) {
    if (clearingWorks) ++browsingDataCleared;
    done(clearingWorks);
  }
}

}  // namespace kivo::test
