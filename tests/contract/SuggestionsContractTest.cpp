// The suggestion lists on both subjects: none until shown, the first row chosen, a choice only
// among the rows, no rows hide the list.
#include <gtest/gtest.h>

#include "tests/contract/Subject.h"

namespace kivo::test {
namespace {

class SuggestionsContract : public PortContract {};

TEST_P(SuggestionsContract, TheFirstRowIsChosenAndAChoiceStaysAmongTheRows) {
  subject->WithMainWindow([&] {
    Suggestions& s = P().suggestions;
    const ComponentRef edit = Main(mw::编辑框1);
    EXPECT_EQ(s.ChosenSuggestion(edit), -1);
    s.ChooseSuggestion(edit, 0);  // no list: nothing to choose
    EXPECT_EQ(s.ChosenSuggestion(edit), -1);
    const std::vector<SuggestionRow> rows = {
        {{"search a b"}, {"https://127.0.0.1/s?q=a%20b"}},
        {{"", "marked", " <b>not</b> markup"}, {"http://127.0.0.1/", "a"}},
        {{"one line only"}, {}},
    };
    s.ShowSuggestions(edit, rows);
    EXPECT_EQ(s.ChosenSuggestion(edit), 0);
    s.ChooseSuggestion(edit, 2);
    EXPECT_EQ(s.ChosenSuggestion(edit), 2);
    for (int outside : {3, -1, 100}) {
      s.ChooseSuggestion(edit, outside);
      EXPECT_EQ(s.ChosenSuggestion(edit), 2) << outside;
    }
    s.ShowSuggestions(edit, {rows[0]});  // shown anew: its first row
    EXPECT_EQ(s.ChosenSuggestion(edit), 0);
    s.ShowSuggestions(edit, {});
    EXPECT_EQ(s.ChosenSuggestion(edit), -1);
  });
}

INSTANTIATE_TEST_SUITE_P(Both, SuggestionsContract, BothSubjects(), SubjectName);

}  // namespace
}  // namespace kivo::test
