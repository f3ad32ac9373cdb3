// The view's signals for page commits, middle and Ctrl clicks on links, Ctrl+wheel and a
// page's full screen, turned into the box's events.
#include "platform/gtk/browse/PageInput.h"

#include "platform/gtk/browse/BrowseBoxImpl.h"
#include "platform/gtk/widgets/KeyCodes.h"

namespace kivo::gtk {

namespace {

PageInput& InputOf(gpointer data) {
  return *static_cast<PageInput*>(data);
}

void CommittedCb(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  Guarded("load-changed", [&] { InputOf(data).raise(Event::PageCommitted, {}, false); });
}

// A link clicked with the middle button, or with Ctrl, opens in a new tab instead of here
// (or instead of the window a target="_blank" link asks for).
gboolean DecidePolicyCb(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
  WebKitNavigationAction* action = NavigationActionOf(decision, type);
  if (!action ||
      webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED)
    return FALSE;
  const bool middle = webkit_navigation_action_get_mouse_button(action) == 2;
  const bool ctrl = (webkit_navigation_action_get_modifiers(action) & GDK_CONTROL_MASK) != 0;
  if (!middle && !ctrl) return FALSE;
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  EventArgs args;
  args.address = uri ? uri : "";
  webkit_policy_decision_ignore(decision);
  // Later: the handlers make a new view, which WebKit must not see from inside its decision.
  Guarded("decide-policy", [&] { InputOf(data).raise(Event::LinkForNewTab, args, true); });
  return TRUE;
}

gboolean ScrollCb(GtkWidget*, GdkEventScroll* scroll, gpointer data) {
  if (!(scroll->state & GDK_CONTROL_MASK)) return FALSE;
  int direction = 0;
  if (scroll->direction == GDK_SCROLL_UP) direction = 1;
  if (scroll->direction == GDK_SCROLL_DOWN) direction = -1;
  if (scroll->direction == GDK_SCROLL_SMOOTH)
    direction = scroll->delta_y < 0 ? 1 : scroll->delta_y > 0 ? -1 : 0;
  if (direction == 0) return FALSE;
  EventArgs args;
  args.index = direction;
  args.modifiers = Modifiers(scroll->state);
  bool consumed = false;
  Guarded("scroll-event", [&] { consumed = InputOf(data).raise(Event::WheelTurned, args, false); });
  return consumed;
}

// The window covers the screen as WebKit makes it; the page area alone shows there.
gboolean EnterFullscreenCb(WebKitWebView*, gpointer data) {
  Guarded("enter-fullscreen", [&] { InputOf(data).fullscreen(true); });
  return FALSE;
}

gboolean LeaveFullscreenCb(WebKitWebView*, gpointer data) {
  Guarded("leave-fullscreen", [&] { InputOf(data).fullscreen(false); });
  return FALSE;
}

}  // namespace

void ConnectPageInput(WebKitWebView* view, PageInput input) {
  auto* data = new PageInput(std::move(input));
  // Freed with the view, which disconnects its signals as it goes.
  g_object_set_data_full(G_OBJECT(view), "kivo-page-input", data,
                         [](gpointer p) { delete static_cast<PageInput*>(p); });
  g_signal_connect(view, "load-changed", G_CALLBACK(CommittedCb), data);
  g_signal_connect(view, "decide-policy", G_CALLBACK(DecidePolicyCb), data);
  g_signal_connect(view, "scroll-event", G_CALLBACK(ScrollCb), data);
  g_signal_connect(view, "enter-fullscreen", G_CALLBACK(EnterFullscreenCb), data);
  g_signal_connect(view, "leave-fullscreen", G_CALLBACK(LeaveFullscreenCb), data);
}

}  // namespace kivo::gtk
