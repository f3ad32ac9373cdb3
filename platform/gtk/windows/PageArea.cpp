// Browse boxes into the page area, and their events to the handlers: what each box tells
// becomes an event of its unit.
#include "platform/gtk/windows/PageArea.h"

#include "platform/gtk/windows/Fullscreen.h"
#include "platform/gtk/windows/WindowBuilder.h"

namespace kivo::gtk {

Control& AddBrowseBox(WindowInstance& w, const std::string& name, std::unique_ptr<BrowseBox> box) {
  if (!w.browseStack) {
    w.browseStack = Gtk::manage(new Gtk::Stack);
    w.browseStack->set_transition_type(Gtk::STACK_TRANSITION_TYPE_NONE);
    w.browseStack->show();
    w.client->Place(*w.browseStack, w.stackRect);
  }
  auto c = std::make_unique<Control>();
  c->unit = static_cast<int>(w.units.size());
  c->kind = ControlKind::Browse;
  c->name = name;
  c->box = box ? std::move(box) : std::make_unique<BrowseBox>();
  Gtk::Widget& view = c->box->Widget();
  Identify(view, name);
  w.browseStack->add(view);
  view.show();
  const int u = c->unit;
  RaiseFn& raise = w.raise;
  // The title event carries the page it reports (UTF-8 here; program texts once delivered).
  c->box->onTitleChanged = [&raise, u, b = c->box.get()] {
    EventArgs a;
    a.title = b->Title();
    a.address = b->Address();
    raise(u, Event::TitleChanged, a, false);
  };
  c->box->onAddressChanged = [&raise, u, b = c->box.get()] {
    EventArgs a;
    a.title = b->Title();
    a.address = b->Address();
    raise(u, Event::AddressChanged, a, false);
  };
  c->box->onStatusTextChanged = [&raise, u] { raise(u, Event::StatusTextChanged, {}, false); };
  c->box->onLoadChanged = [&raise, u] { raise(u, Event::LoadChanged, {}, false); };
  c->box->onNewWindow = [&w, u, name](const std::string& address,
                                      std::unique_ptr<BrowseBox> window) {
    EventArgs a;
    a.address = address;
    // The box WebKit already loads the page in becomes a unit of this window, for the
    // handlers to give a tab.
    if (window) a.box = {w.id, AddBrowseBox(w, name, std::move(window)).unit};
    // Later: the handlers may make new views, which WebKit must not see from inside its
    // request.
    w.raise(u, Event::NewWindowRequested, a, true);
  };
  c->box->onCloseRequested = [&raise, u] { raise(u, Event::CloseRequested, {}, true); };
  c->box->onPermissionRefused = [&raise, u](Permission kind) {
    EventArgs a;
    a.index = static_cast<int>(kind);
    raise(u, Event::PermissionRefused, a, false);
  };
  c->box->onPopupsBlocked = [&raise, u](int count) {
    EventArgs a;
    a.index = count;
    raise(u, Event::PopupsBlocked, a, false);
  };
  c->box->onPageCommitted = [&raise, u] { raise(u, Event::PageCommitted, {}, false); };
  c->box->onConnectionChanged = [&raise, u] { raise(u, Event::ConnectionChanged, {}, false); };
  // Later: the handlers open a tab, which WebKit must not see from inside its menu.
  c->box->onSourceAsked = [&raise, u] { raise(u, Event::SourceAsked, {}, true); };
  c->box->onLinkForNewTab = [&raise, u](const std::string& address) {
    EventArgs a;
    a.address = address;
    // Later: the handlers make a new view, which WebKit must not see from inside its decision.
    raise(u, Event::LinkForNewTab, a, true);
  };
  c->box->onWheel = [&raise, u](int direction, int modifiers) {
    EventArgs a;
    a.index = direction;
    a.modifiers = modifiers;
    return raise(u, Event::WheelTurned, a, false);
  };
  c->box->onKeyLeft = [&raise, u](int keyCode, int modifiers) {
    EventArgs a;
    a.keyCode = keyCode;
    a.modifiers = modifiers;
    return raise(u, Event::PageKeyLeft, a, false);
  };
  WindowInstance* win = &w;
  c->box->onFullscreen = [win, view = view.gobj()](bool on) { PageFullscreen(*win, view, on); };
  w.units.push_back(std::move(c));
  return *w.units.back();
}

bool PageHasKeyFirst(WindowInstance& w, const GdkEventKey& key) {
  // A key another window hands on (a page's dialog passes on the window's shortcuts) is not
  // the focused page's.
  const Glib::RefPtr<Gdk::Window> own = w.window->get_window();
  if (!own || !key.window || gdk_window_get_toplevel(key.window) != own->gobj()) return false;
  const Gtk::Widget* focus = w.window->get_focus();
  if (!focus) return false;
  for (const auto& c : w.units)
    if (c && c->box && c->box->Widget().gobj() == focus->gobj()) return !c->box->ShowsDialog();
  return false;
}

}  // namespace kivo::gtk
