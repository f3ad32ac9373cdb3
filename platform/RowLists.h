// A list of rows: each row some lines of text and a few buttons of its own.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"

namespace kivo {

struct ListRow {
  std::vector<std::string> lines;    // the first one is the row's heading
  std::vector<std::string> buttons;  // captions, left to right
};

// A click on a row's button raises Clicked on the list: args.index is the row, args.button
// the button, both from 0.
class RowLists {
 public:
  virtual ~RowLists() = default;

  // Replaces every row; rows that stay as they were keep their widgets (and the pointer over
  // them), so a list can be rewritten a few times a second.
  virtual void SetRows(ComponentRef list, const std::vector<ListRow>& rows) = 0;
};

}  // namespace kivo
