// The list that drops below an edit box while the user types: a pop-up window of rows, each a
// title over an address with the marked pieces in bold, one row chosen. It takes neither the
// keyboard nor the focus: the edit box keeps them, and the handlers move the choice.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Suggestions.h"

namespace kivo::gtk {

class SuggestionPopup {
 public:
  // name: the edit box's; row i is named "<name>:建议:<i>".
  SuggestionPopup(Gtk::Entry& entry, const std::string& name);
  SuggestionPopup(const SuggestionPopup&) = delete;
  SuggestionPopup& operator=(const SuggestionPopup&) = delete;

  // UTF-8 rows; none hides the list.
  void Show(const std::vector<SuggestionRow>& rows);
  int Chosen() const { return m_window.get_visible() ? m_chosen : -1; }
  void Choose(int row);
  Gtk::Window& Window() { return m_window; }

  std::function<void(int row)> onClicked;

 private:
  struct Row {
    Gtk::EventBox* box = nullptr;  // managed by m_column
    Gtk::Label* title = nullptr;
    Gtk::Label* address = nullptr;
  };
  Row MakeRow(int index);
  void PlaceBelowEntry();

  Gtk::Entry& m_entry;
  std::string m_name;
  Gtk::Window m_window{Gtk::WINDOW_POPUP};
  Gtk::Box m_column{Gtk::ORIENTATION_VERTICAL};
  std::vector<Row> m_rows;
  int m_shown = 0;  // rows in use; the others are hidden
  int m_chosen = -1;
};

}  // namespace kivo::gtk
