// What a page asks of its browse box beyond loading: the callbacks of those signals of its view,
// which ConnectBrowseBox connects.
#pragma once

#include "platform/gtk/browse/BrowseBoxImpl.h"

namespace kivo::gtk {

// "create": the view for a new window, made at once and held until "ready-to-show".
GtkWidget* CreateCb(WebKitWebView*, WebKitNavigationAction* action, gpointer box);
void ReadyToShowCb(WebKitWebView*, gpointer box);
void CloseCb(WebKitWebView*, gpointer box);
// "context-menu": the page's own menu, whose items that open a new window are the user's
// choice.
gboolean ContextMenuCb(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                       gpointer box);
gboolean PermissionCb(WebKitWebView*, WebKitPermissionRequest* request, gpointer box);
gboolean TlsErrorsCb(WebKitWebView*, gchar* failingUri, GTlsCertificate* certificate,
                     GTlsCertificateFlags errors, gpointer box);

// A navigation to the certificate page's own scheme: decided here (true), never loaded.
bool DecideContinue(BrowseBox::Impl& box, WebKitPolicyDecision* decision,
                    WebKitPolicyDecisionType type, WebKitNavigationAction* action);

}  // namespace kivo::gtk
