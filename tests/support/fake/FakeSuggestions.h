// The double's suggestion lists: each edit box's rows and its chosen row, as a record.
#pragma once

#include <vector>

#include "platform/Suggestions.h"
#include "tests/support/fake/FakeControls.h"

namespace kivo::test {

class FakeSuggestions final : public Suggestions {
 public:
  explicit FakeSuggestions(FakeControls& store) : m_store(store) {}

  void ShowSuggestions(ComponentRef edit, const std::vector<SuggestionRow>& rows) override;
  int ChosenSuggestion(ComponentRef edit) override;
  void ChooseSuggestion(ComponentRef edit, int row) override;

 private:
  FakeControl& Edit(ComponentRef edit, const char* operation);
  FakeControls& m_store;
};

}  // namespace kivo::test
