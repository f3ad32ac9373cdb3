// A browse box: one WebKit view with the operations and events the handlers need.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/BrowseBoxes.h"

namespace Gtk {
class Widget;
}
typedef struct _WebKitWebView WebKitWebView;

namespace kivo::gtk {

class BrowseBox {
 public:
  // A fresh view with the program's settings; all views share one web context, so the
  // process proxy and the sandbox apply to every one of them.
  BrowseBox();
  // A view for the new window a page of opener asked for: WebKit's related view, in the same
  // web process, so the two pages reach each other (window.opener, postMessage).
  explicit BrowseBox(BrowseBox& opener);
  ~BrowseBox();
  BrowseBox(const BrowseBox&) = delete;
  BrowseBox& operator=(const BrowseBox&) = delete;

  Gtk::Widget& Widget();
  // The view itself, for the files that wrap one more of its services.
  WebKitWebView* View();

  // Starts the view's web process before any page is asked for, so that it starts while the
  // rest of the window is built. The box still reads as one that never loaded.
  void StartWebProcess();

  // UTF-8 in and out. Load: a bare host name or "host:port/..." loads as http; "about:Tabs"
  // shows an empty page whose address reads "about:Tabs"; the empty text does nothing.
  void Load(const std::string& address);
  std::string Address() const;     // "" before any load
  std::string Title() const;       // "" when the page has none
  std::string StatusText() const;  // the link under the pointer, "" when none
  // The load of the page shown: its progress, or, when it failed, the heading of the page the
  // box shows about it (UTF-8).
  LoadState Loading() const;
  void Back();
  void Forward();
  void Reload();
  void ReloadBypassingCache();
  void Stop();
  bool ShowsDialog() const;  // one of its page's dialogs waits for the user

  // What the page shown came over (UTF-8), as it was when the page came in; kept while the
  // box sleeps.
  PageConnection Connection() const;

  // Sleep: the web process ends, the address, title and history stay; Wake loads the page
  // of the history's current entry again. Sleep is false when there is no page or it sleeps.
  bool Sleep();
  bool Asleep() const;
  void Wake();
  bool PlayingAudio() const;
  bool GuardsLeaving() const;  // the page has a beforeunload handler
  // The back/forward history as WebKit serialises it ("" when none); SleepWith puts the box to
  // sleep with that address, title (UTF-8) and history instead of its own.
  std::string History() const;
  void SleepWith(const std::string& address, const std::string& title, const std::string& history);

  // Events. Title: every title change, and once after a page without a title has loaded.
  // AddressChanged: the page's address changed with no load of a new page (its script's
  // pushState or replaceState, a #fragment), once its title event has been.
  // NewWindow: carries the address the page asked for ("" when none) and the box WebKit
  // already loads that page in; no window opens.
  // CloseRequested: the page asked to close its window (a pop-up's window.close()).
  // PermissionRefused: the page asked for something it was refused; once per kind and page.
  // PopupsBlocked: how many new windows the page was refused since it committed, once a burst
  // of them is over and the page is in front.
  // LoadChanged: a load started, progressed (a few times a second at most), ended or failed.
  // PageCommitted: a new page is in force.
  // LinkForNewTab: a link clicked with the middle button or with Ctrl, for a new tab; it does
  // not load here. Only while it is set.
  // Wheel: the wheel turned over the page with Ctrl held (1 up, -1 down; the modifiers);
  // answers whether it was used, and then goes no further.
  // KeyLeft: a key pressed in the page that neither the page nor WebKit used (its virtual-key
  // code, the modifiers); answers whether it was used, and then goes no further.
  // Fullscreen: the page takes the screen (true) or leaves it (false).
  // ConnectionChanged: a page came in (every commit, the box's own pages too).
  // SourceAsked: the user chose the page's source in its right-click menu.
  std::function<void()> onTitleChanged;
  std::function<void()> onAddressChanged;
  std::function<void()> onStatusTextChanged;
  std::function<void()> onLoadChanged;
  std::function<void(const std::string&, std::unique_ptr<BrowseBox>)> onNewWindow;
  std::function<void()> onCloseRequested;
  std::function<void(Permission)> onPermissionRefused;
  std::function<void()> onPageCommitted;
  std::function<void(const std::string& address)> onLinkForNewTab;
  std::function<bool(int direction, int modifiers)> onWheel;
  std::function<bool(int keyCode, int modifiers)> onKeyLeft;
  std::function<void(bool on)> onFullscreen;
  std::function<void(int)> onPopupsBlocked;
  std::function<void()> onConnectionChanged;
  std::function<void()> onSourceAsked;

  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace kivo::gtk
