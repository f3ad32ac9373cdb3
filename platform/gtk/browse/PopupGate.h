// One pop-up per user gesture: a page's first request for a new window after the user pressed
// something on it is let through, every other one is refused (WebKit gets no view), and the
// refusals of the page since it committed are said once the burst is over and the page is in
// front.
#pragma once

#include <sigc++/connection.h>

#include <string>

#include "platform/gtk/browse/BrowseBox.h"
#include "platform/gtk/browse/PageGestures.h"

namespace kivo::gtk {

class PopupGate {
 public:
  PopupGate() = default;
  ~PopupGate();
  PopupGate(const PopupGate&) = delete;
  PopupGate& operator=(const PopupGate&) = delete;

  // The page of box asks for a new window on address (userGesture: WebKit counts it as the
  // user's).
  bool Allow(BrowseBox::Impl& box, bool userGesture, const std::string& address);
  // The user chose an item of the page's menu that opens address in a new window: the request
  // for it is theirs.
  void MenuChoseWindow(const std::string& address) { m_menuAddress = address; }
  // A new page: nothing refused yet, and no press on the old page lets it open a window.
  void PageCommitted(const PageGestures& input);
  // The view was shown or hidden.
  void FrontChanged(BrowseBox::Impl& box);

 private:
  void SayWhenShown(BrowseBox::Impl& box);

  unsigned m_usedSerial = 0;  // the gesture that last opened a window
  int m_refused = 0;          // since the page committed
  int m_said = 0;             // the count last reported
  bool m_burstOver = false;
  std::string m_menuAddress;  // the window the user chose from the page's menu, until it comes
  sigc::connection m_burst;   // runs once the page has asked for none for a moment
};

}  // namespace kivo::gtk
