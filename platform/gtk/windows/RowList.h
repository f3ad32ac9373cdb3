// A list of rows in a scrolled box: each row a heading, a few more lines and its buttons.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/RowLists.h"

namespace kivo::gtk {

class RowList {
 public:
  // name: the list's control name; row i's button captioned C is named "<name>:<i>:<C>".
  RowList(const std::string& name, const std::string& fontCss);
  RowList(const RowList&) = delete;
  RowList& operator=(const RowList&) = delete;

  Gtk::Widget& Widget() { return m_scroll; }
  // UTF-8 rows. A row whose buttons stay the same keeps its widgets and gets new texts.
  void SetRows(const std::vector<ListRow>& rows);

  std::function<void(int row, int action)> onClicked;

 private:
  struct Row {
    Gtk::Box* box = nullptr;  // managed by m_column
    std::vector<Gtk::Label*> lines;
    std::vector<RowButton> buttons;
    Gtk::Box* buttonBox = nullptr;
  };
  Row MakeRow();
  void Fill(Row& row, int index, const ListRow& content);

  std::string m_name;
  std::string m_fontCss;
  Gtk::ScrolledWindow m_scroll;
  Gtk::Box m_column{Gtk::ORIENTATION_VERTICAL};
  std::vector<Row> m_rows;
};

}  // namespace kivo::gtk
