// The bar that offers the previous session: a text, 恢复 and × in a strip across the top of
// a window's page area, in a window of its own above the views, like the find bar.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/stack.h>

#include <functional>
#include <string>

#include "platform/gtk/widgets/ClientArea.h"

namespace kivo::gtk {

class RestoreBar {
 public:
  // area: the page area's rectangle in the client area, which the bar follows.
  RestoreBar(ClientArea& client, Gtk::Stack& pages, const Rect& area);
  ~RestoreBar();
  RestoreBar(const RestoreBar&) = delete;
  RestoreBar& operator=(const RestoreBar&) = delete;

  // Text in UTF-8; answered runs once, after the bar has gone, with true for 恢复.
  void Offer(const std::string& text, std::function<void(bool restore)> answered);
  void Withdraw();
  bool Shown() const;

 private:
  void Answer(bool restore);
  void PlaceOverPages();

  ClientArea& m_client;
  Gtk::Stack& m_pages;
  const Rect& m_area;
  Rect m_placed;
  Gtk::EventBox m_window;
  Gtk::Box m_box{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::Label m_text;
  Gtk::Button m_restore, m_close;
  std::function<void(bool)> m_answered;
  sigc::connection m_allocated, m_placeLater;
};

}  // namespace kivo::gtk
