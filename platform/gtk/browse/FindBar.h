// The find bar: an entry, the match count and three buttons in a strip over the top right of
// a window's page area, over WebKit's find controller of the view it finds in. Each view keeps
// its own find text; the bar follows whichever view the page area shows.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/stack.h>
#include <webkit2/webkit2.h>

#include <string>

#include "platform/gtk/widgets/ClientArea.h"

namespace kivo::gtk {

class FindBar {
 public:
  // area: the page area's rectangle in the client area, which the bar follows.
  FindBar(ClientArea& client, Gtk::Stack& pages, const Rect& area);
  ~FindBar();
  FindBar(const FindBar&) = delete;
  FindBar& operator=(const FindBar&) = delete;

  // view: a web view of the page area. Texts are UTF-8.
  void Open(Gtk::Widget& view);
  void Close();
  bool ShownFor(Gtk::Widget& view) const;
  static std::string Text(Gtk::Widget& view);
  void Again(Gtk::Widget& view, bool backwards);

 private:
  enum class Direction { None, New, Next, Previous };  // what the next reply answers
  void Follow(Gtk::Widget* view);                      // finds in view from now on
  void Unfollow();
  void Search();  // the entry's text, from the top
  void Move(Direction step);
  void Found();
  void Counted(guint count);
  void ShowPlace();
  void NotFound();
  void ShowCount(const std::string& text, bool noMatch);
  void PlaceOverPages();
  bool OnKey(GdkEventKey* event);
  static void OnFound(WebKitFindController*, guint count, gpointer self);
  static void OnNotFound(WebKitFindController*, gpointer self);
  static void OnCounted(WebKitFindController*, guint count, gpointer self);
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);

  ClientArea& m_client;
  Gtk::Stack& m_pages;
  const Rect& m_area;
  Rect m_placed;
  Gtk::EventBox m_window;  // a window of its own, above the page area's views
  Gtk::Box m_box{Gtk::ORIENTATION_HORIZONTAL, 4};
  Gtk::Entry m_entry;
  Gtk::Label m_count;
  Gtk::Button m_previous, m_next, m_close;
  WebKitWebView* m_view = nullptr;  // weak: cleared when the view goes
  Direction m_pending = Direction::New;
  guint m_index = 0;  // the match shown, from 1; 0 before the first
  guint m_matches = 0;
  int m_filling = 0;  // the bar itself is writing the entry
  sigc::connection m_followed, m_allocated, m_placeLater;
};

}  // namespace kivo::gtk
