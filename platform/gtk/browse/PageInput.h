// The user's input on a page that the handlers hear of: links clicked for a new tab, Ctrl and
// the wheel, the keys the page left unused, and the page's own full screen. The callbacks of
// those signals of its view, which ConnectBrowseBox connects.
#pragma once

#include "platform/gtk/browse/BrowseBoxImpl.h"

namespace kivo::gtk {

gboolean ScrollCb(GtkWidget*, GdkEventScroll* scroll, gpointer box);
// Connected after the view's own handler: it hears only of the keys the page did not use.
gboolean KeyLeftCb(GtkWidget*, GdkEventKey* key, gpointer box);
gboolean EnterFullscreenCb(WebKitWebView*, gpointer box);
gboolean LeaveFullscreenCb(WebKitWebView*, gpointer box);

// A link clicked with the middle button or with Ctrl: decided here (true), for a new tab.
bool DecideNewTab(BrowseBox::Impl& box, WebKitPolicyDecision* decision,
                  WebKitNavigationAction* action);

}  // namespace kivo::gtk
