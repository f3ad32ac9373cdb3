// The user's input on a page that the handlers hear of: links clicked for a new tab, Ctrl and
// the wheel, and the page's own full screen. The callbacks of those signals of its view,
// which ConnectBrowseBox connects.
#pragma once

#include "platform/gtk/browse/BrowseBoxImpl.h"

namespace kivo::gtk {

gboolean ScrollCb(GtkWidget*, GdkEventScroll* scroll, gpointer box);
gboolean EnterFullscreenCb(WebKitWebView*, gpointer box);
gboolean LeaveFullscreenCb(WebKitWebView*, gpointer box);

// A link clicked with the middle button or with Ctrl: decided here (true), for a new tab.
bool DecideNewTab(BrowseBox::Impl& box, WebKitPolicyDecision* decision,
                  WebKitNavigationAction* action);

}  // namespace kivo::gtk
