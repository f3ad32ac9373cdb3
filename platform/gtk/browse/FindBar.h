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

#include <deque>
#include <string>

#include "platform/gtk/browse/FindCount.h"
#include "platform/gtk/browse/FindPlace.h"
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
  enum class Direction { Next, Previous };
  // What the find controller was asked, oldest first: it answers each in turn, for the text
  // of one search (a later search makes the answers to an earlier one stale).
  enum class Asked { Text, First, Count, Highlight, Step };
  struct Question {
    Asked asked;
    unsigned search;
    Direction step;
  };
  void Follow(Gtk::Widget* view);  // finds in view from now on
  void Unfollow();
  void Typed();
  void Search();  // the entry's text, from the match selected or the top
  void Move(Direction step);
  void Ask(Asked asked, Direction step = Direction::Next);
  bool Answer(bool count, Question& question);  // false: nothing asked, or stale
  void Found();
  void Counted(guint count);
  void Highlight();
  void ShowPlace();
  void NotFound();
  void Forget();  // the matches shown were another page's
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
  std::deque<Question> m_asked;
  FindCount m_counting;
  unsigned m_search = 0;                       // counts the searches started
  static constexpr unsigned kCountCap = 1000;  // matches counted at most; more show as "1000+"
  FindPlace m_place{kCountCap};
  int m_filling = 0;  // the bar itself is writing the entry
  sigc::connection m_followed, m_allocated, m_placeLater, m_pause, m_highlightLater;
};

}  // namespace kivo::gtk
