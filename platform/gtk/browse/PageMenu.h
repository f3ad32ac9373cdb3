// The page's right-click menu: WebKit's own items, in Chinese, with undo and redo in an
// editable area and the page's source beside the inspector elsewhere.
#pragma once

#include <webkit2/webkit2.h>

namespace kivo::gtk {

// The view's "context-menu" signal, connected with the box (ConnectBrowseBox).
gboolean PageMenuCb(WebKitWebView* view, WebKitContextMenu* menu, GdkEvent* event,
                    WebKitHitTestResult* hit, gpointer box);

}  // namespace kivo::gtk
