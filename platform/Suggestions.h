// The list that drops below the address bar while the user types: each row a title and an
// address with the typed words marked, one row chosen. A click on a row raises
// SuggestionClicked on the edit box (args.index: the row, from 0).
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"

namespace kivo {

// A line of text in pieces: the even pieces (from 0) plain, the odd ones marked.
using MarkedLine = std::vector<std::string>;

struct SuggestionRow {
  MarkedLine title;
  MarkedLine address;  // no pieces: the row has one line
  friend bool operator==(const SuggestionRow&, const SuggestionRow&) = default;
};

class Suggestions {
 public:
  virtual ~Suggestions() = default;

  // Shows the rows in a list below the edit box, the first one chosen; no rows hide it.
  virtual void ShowSuggestions(ComponentRef edit, const std::vector<SuggestionRow>& rows) = 0;
  // The chosen row, from 0; -1 while no list is shown.
  virtual int ChosenSuggestion(ComponentRef edit) = 0;
  // A row outside the list leaves the choice as it was.
  virtual void ChooseSuggestion(ComponentRef edit, int row) = 0;
};

}  // namespace kivo
