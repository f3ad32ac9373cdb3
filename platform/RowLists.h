// A list of rows: each row some lines of text and a few buttons of its own.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"

namespace kivo {

struct RowButton {
  std::string caption;
  int action = 0;  // what the button does, in its list owner's numbers
  friend bool operator==(const RowButton&, const RowButton&) = default;
};

struct ListRow {
  std::vector<std::string> lines;  // the first one is the row's heading
  std::vector<RowButton> buttons;  // left to right
};

// A click on a row's button raises Clicked on the list: args.index is the row, from 0, and
// args.action the action its button carries.
class RowLists {
 public:
  virtual ~RowLists() = default;

  // Replaces every row; rows that stay as they were keep their widgets (and the pointer over
  // them), so a list can be rewritten a few times a second.
  virtual void SetRows(ComponentRef list, const std::vector<ListRow>& rows) = 0;
};

}  // namespace kivo
