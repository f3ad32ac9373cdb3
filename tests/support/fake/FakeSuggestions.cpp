// The double's suggestion lists.
#include "tests/support/fake/FakeSuggestions.h"

#include <gtest/gtest.h>

namespace kivo::test {

// Calls find their edit box through Edit, which reports a control of another kind as a test
// failure but still returns it, so the call carries on.
FakeControl& FakeSuggestions::Edit(ComponentRef edit, const char* operation) {
  FakeControl& c = m_store.Live(edit, operation);
  if (c.kind != "edit") ADD_FAILURE() << operation << " on a " << c.kind;
  return c;
}

void FakeSuggestions::ShowSuggestions(ComponentRef edit, const std::vector<SuggestionRow>& rows) {
  FakeControl& c = Edit(edit, __func__);
  c.suggestions = rows;
  c.chosenSuggestion = rows.empty() ? -1 : 0;
}

int FakeSuggestions::ChosenSuggestion(ComponentRef edit) {
  return Edit(edit, __func__).chosenSuggestion;
}

void FakeSuggestions::ChooseSuggestion(ComponentRef edit, int row) {
  FakeControl& c = Edit(edit, __func__);
  // A row outside the list, -1 included, leaves the choice alone; with two rows only 0 and 1 are
  // taken.
  if (row >= 0 && row < static_cast<int>(c.suggestions.size())) c.chosenSuggestion = row;
}

}  // namespace kivo::test
