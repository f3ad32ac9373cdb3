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

// A row of a table: one text per column; a heading row (the name of the group of rows below
// it) holds one text across the table and cannot be chosen.
struct TableRow {
  std::vector<std::string> cells;
  bool heading = false;
  friend bool operator==(const TableRow&, const TableRow&) = default;
};

// A click on a row's button raises Clicked on the list: args.index is the row, from 0, and
// args.action the action its button carries.
class RowLists {
 public:
  virtual ~RowLists() = default;

  // Replaces every row; rows that stay as they were keep their widgets (and the pointer over
  // them), so a list can be rewritten a few times a second.
  virtual void SetRows(ComponentRef list, const std::vector<ListRow>& rows) = 0;

  // A table: its rows replace the ones it had (and the choice); the user chooses rows with the
  // mouse and the keys, and opens one with Enter or a double click (RowOpened on the table);
  // keys released in it raise KeyReleased on the table.
  virtual void SetTableRows(ComponentRef table, const std::vector<TableRow>& rows) = 0;
  // The rows chosen, from 0, top first.
  virtual std::vector<int> ChosenRows(ComponentRef table) = 0;
};

}  // namespace kivo
