// Middle and Ctrl clicks on links, Ctrl+wheel, the keys a page left and a page's full screen,
// turned into the box's events.
#include "platform/gtk/browse/PageInput.h"

#include "platform/gtk/widgets/KeyCodes.h"

namespace kivo::gtk {

// A link clicked with the middle button, or with Ctrl, opens in a new tab instead of here
// (or instead of the window a target="_blank" link asks for).
bool DecideNewTab(BrowseBox::Impl& box, WebKitPolicyDecision* decision,
                  WebKitNavigationAction* action) {
  if (!box.owner.onLinkForNewTab ||
      webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED)
    return false;
  const bool middle = webkit_navigation_action_get_mouse_button(action) == 2;
  const bool ctrl = (webkit_navigation_action_get_modifiers(action) & GDK_CONTROL_MASK) != 0;
  if (!middle && !ctrl) return false;
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  const std::string address = uri ? uri : "";
  webkit_policy_decision_ignore(decision);
  Guarded("decide-policy", [&] { box.owner.onLinkForNewTab(address); });
  return true;
}

gboolean ScrollCb(GtkWidget*, GdkEventScroll* scroll, gpointer data) {
  BrowseBox& owner = BoxOf(data).owner;
  if (!owner.onWheel || !(scroll->state & GDK_CONTROL_MASK)) return FALSE;
  int direction = 0;
  if (scroll->direction == GDK_SCROLL_UP) direction = 1;
  if (scroll->direction == GDK_SCROLL_DOWN) direction = -1;
  if (scroll->direction == GDK_SCROLL_SMOOTH)
    direction = scroll->delta_y < 0 ? 1 : scroll->delta_y > 0 ? -1 : 0;
  if (direction == 0) return FALSE;
  const int modifiers = Modifiers(scroll->state);
  bool consumed = false;
  Guarded("scroll-event", [&] { consumed = owner.onWheel(direction, modifiers); });
  return consumed;
}

// WebKit sends every key to the page and answers the first press itself; a key that neither
// the page's scripts (preventDefault) nor WebKit used comes again, and then the view's own
// handler lets it on to the handlers after it, this one first.
gboolean KeyLeftCb(GtkWidget*, GdkEventKey* key, gpointer data) {
  BrowseBox& owner = BoxOf(data).owner;
  if (!owner.onKeyLeft) return FALSE;
  const int code = VirtualKey(key), modifiers = Modifiers(key->state);
  bool consumed = false;
  Guarded("key-press-event", [&] { consumed = owner.onKeyLeft(code, modifiers); });
  return consumed;
}

// The window covers the screen as WebKit makes it; the page area alone shows there.
gboolean EnterFullscreenCb(WebKitWebView*, gpointer data) {
  BrowseBox& owner = BoxOf(data).owner;
  if (owner.onFullscreen) Guarded("enter-fullscreen", [&] { owner.onFullscreen(true); });
  return FALSE;
}

gboolean LeaveFullscreenCb(WebKitWebView*, gpointer data) {
  BrowseBox& owner = BoxOf(data).owner;
  if (owner.onFullscreen) Guarded("leave-fullscreen", [&] { owner.onFullscreen(false); });
  return FALSE;
}

}  // namespace kivo::gtk
