// The double's history: entries in memory, matched by plain containment, changes told at once.
#pragma once

#include <functional>
#include <vector>

#include "platform/History.h"
#include "tests/support/fake/FakeControls.h"

namespace kivo::test {

class FakeHistory final : public History {
 public:
  explicit FakeHistory(FakeControls& store) : m_store(store) {}

  long long nowSeconds = 1800000000;  // the time a visit gets; a test moves it
  bool startedAnew = false;           // the store was found broken at start
  std::vector<HistoryEntry> entries;  // as kept, in no order
  std::vector<std::string> readings;  // beside entries, the readings each was given

  void RecordVisit(const std::string& address, const std::string& title,
                   const std::string& readingsOfTitle) override;
  void Retitle(const std::string& address, const std::string& title,
               const std::string& readingsOfTitle) override;
  std::vector<HistoryEntry> Find(const std::vector<std::string>& words, std::size_t limit) override;
  std::vector<HistoryEntry> Recent(const std::vector<std::string>& words,
                                   std::size_t limit) override;
  void Forget(std::int64_t id) override;
  void ForgetAll() override;
  void OnChanged(std::function<void()> changed) override {
    if (changed) m_changed.push_back(std::move(changed));
  }
  bool TakeStartedAnew() override;

  // The store tells that it found its file broken at start and began anew.
  void FoundBroken() {
    startedAnew = true;
    Changed();
  }

 private:
  bool Matches(std::size_t index, const std::vector<std::string>& words) const;
  void Changed();

  FakeControls& m_store;
  std::vector<std::function<void()>> m_changed;
  std::int64_t m_nextId = 1;
};

}  // namespace kivo::test
