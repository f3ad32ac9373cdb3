// A table: rows to choose in columns under their headings, some rows the heading of a group,
// spread over the whole row and never chosen.
#pragma once

#include <gtkmm/liststore.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/treeview.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/RowLists.h"

namespace kivo::gtk {

class Table {
 public:
  // columns: the headings (UTF-8), at most four; widths: their widths in pixels.
  Table(const std::string& name, const std::string& fontCss,
        const std::vector<std::string>& columns, const std::vector<std::string>& widths);
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  Gtk::Widget& Widget() { return m_scroll; }
  Gtk::TreeView& View() { return m_view; }
  void SetRows(const std::vector<TableRow>& rows);  // UTF-8
  std::vector<int> Chosen();

  std::function<void(int row)> onOpened;
  std::function<void(int keyCode, int modifiers)> onKeyReleased;

 private:
  static constexpr size_t kMaxColumns = 4;
  struct Record : Gtk::TreeModelColumnRecord {
    Record() {
      for (auto& c : text) add(c);
      add(heading);
      add(weight);
    }
    std::array<Gtk::TreeModelColumn<Glib::ustring>, kMaxColumns> text;
    Gtk::TreeModelColumn<bool> heading;
    Gtk::TreeModelColumn<int> weight;
  };

  Record m_record;
  size_t m_columns = 0;
  Glib::RefPtr<Gtk::ListStore> m_store;
  Gtk::ScrolledWindow m_scroll;
  Gtk::TreeView m_view;
};

}  // namespace kivo::gtk
