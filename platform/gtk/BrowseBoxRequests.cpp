// What a page asks of its browse box beyond loading: a new window (WebKit's related view,
// handed to the handlers as the new tab's box), closing its window, permissions (always
// refused, and said once), going on despite a refused certificate, and its dialogs.
#include <glib.h>

#include <cstring>

#include "platform/gtk/BrowseBoxImpl.h"

namespace kivo::gtk {
namespace {

BrowseBox::Impl& BoxOf(gpointer data) {
  return *static_cast<BrowseBox::Impl*>(data);
}

void ReadyToShowCb(WebKitWebView*, gpointer data) {
  Guarded("ready-to-show", [&] {
    BrowseBox::Impl& window = BoxOf(data);
    // Once the handlers hold the box, it is shown in their tab; this is only for WebKit.
    if (BrowseBox::Impl* opener = window.opener) {
      BrowseBox::Impl* self = &window;
      opener->Later([self](BrowseBox::Impl& b) { b.HandOverWindow(self); });
    }
  });
}

// WebKit needs the new view now, inside this signal: the page that asked reaches it at once
// (window.open returns it). It is shown once WebKit says it is ready. No view: refused
// (PopupGate), and window.open gives the page null.
GtkWidget* CreateCb(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  GtkWidget* made = nullptr;
  Guarded("create", [&] {
    BrowseBox::Impl& box = BoxOf(data);
    if (!box.popups.Allow(box, webkit_navigation_action_is_user_gesture(action))) return;
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    BrowseBox::Impl* window = box.MakeWindow(uri ? uri : "");
    g_signal_connect(window->view, "ready-to-show", G_CALLBACK(ReadyToShowCb), window);
    made = GTK_WIDGET(window->view);
  });
  return made;
}

void CloseCb(WebKitWebView*, gpointer data) {
  Guarded("close", [&] {
    BoxOf(data).Later([](BrowseBox::Impl& box) {
      if (box.owner.onCloseRequested) Guarded("close event", box.owner.onCloseRequested);
    });
  });
}

Permission KindOf(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return Permission::Location;
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return Permission::Notifications;
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    if (webkit_user_media_permission_is_for_display_device(media)) return Permission::Screen;
    const bool video = webkit_user_media_permission_is_for_video_device(media);
    const bool audio = webkit_user_media_permission_is_for_audio_device(media);
    if (video && audio) return Permission::CameraAndMicrophone;
    return video ? Permission::Camera : Permission::Microphone;
  }
  if (WEBKIT_IS_POINTER_LOCK_PERMISSION_REQUEST(request)) return Permission::PointerLock;
  if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) return Permission::MediaDevices;
  if (WEBKIT_IS_MEDIA_KEY_SYSTEM_PERMISSION_REQUEST(request)) return Permission::ProtectedMedia;
  if (WEBKIT_IS_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request)) return Permission::CrossSiteData;
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return Permission::Clipboard;
  return Permission::Other;
}

gboolean PermissionCb(WebKitWebView*, WebKitPermissionRequest* request, gpointer data) {
  webkit_permission_request_deny(request);
  Guarded("permission-request", [&] {
    const Permission kind = KindOf(request);
    BoxOf(data).Later([kind](BrowseBox::Impl& box) { box.ReportPermission(kind); });
  });
  return TRUE;
}

gboolean TlsErrorsCb(WebKitWebView*, gchar* failingUri, GTlsCertificate* certificate,
                     GTlsCertificateFlags errors, gpointer data) {
  Guarded("load-failed-with-tls-errors", [&] {
    BrowseBox::Impl& box = BoxOf(data);
    const std::string address = failingUri ? failingUri : "";
    box.LoadEnded(address);
    box.ShowCertificatePage(address, certificate, errors);
  });
  return TRUE;  // our page instead of load-failed's
}

// The certificate page's button leads to an address of our own scheme with that page's
// secret. Nothing of that scheme ever loads; a page that names it without the secret, or
// without the user's deliberate click (CertificateGuard), goes nowhere.
gboolean DecidePolicyCb(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
  WebKitNavigationAction* action = NavigationActionOf(decision, type);
  if (!action) return FALSE;
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  const char* scheme = uri ? g_uri_peek_scheme(uri) : nullptr;
  if (!scheme || std::strcmp(scheme, kContinueScheme) != 0) return FALSE;
  webkit_policy_decision_ignore(decision);
  Guarded("decide-policy", [&] {
    BrowseBox::Impl& box = BoxOf(data);
    box.gestures.Update(GTK_WIDGET(box.view));
    const bool ours = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
                      !box.continueToken.empty() &&
                      CertificateContinueAddress(box.continueToken) == uri &&
                      webkit_navigation_action_is_user_gesture(action) &&
                      box.certificateGuard.Deliberate(box.gestures);
    if (ours) box.Later([](BrowseBox::Impl& b) { b.ContinueDespiteCertificate(); });
  });
  return TRUE;
}

}  // namespace

void ConnectBrowseBoxRequests(BrowseBox::Impl& box) {
  gpointer data = &box;
  g_signal_connect(box.view, "create", G_CALLBACK(CreateCb), data);
  g_signal_connect(box.view, "close", G_CALLBACK(CloseCb), data);
  g_signal_connect(box.view, "permission-request", G_CALLBACK(PermissionCb), data);
  g_signal_connect(box.view, "load-failed-with-tls-errors", G_CALLBACK(TlsErrorsCb), data);
  g_signal_connect(box.view, "decide-policy", G_CALLBACK(DecidePolicyCb), data);
  g_signal_connect(box.view, "script-dialog", G_CALLBACK(ScriptDialogCb), data);
  // The user's input on the page and whether it is in front (PageGestures).
  g_signal_connect(box.view, "button-press-event", G_CALLBACK(PageButtonCb), data);
  g_signal_connect(box.view, "button-release-event", G_CALLBACK(PageButtonCb), data);
  g_signal_connect(box.view, "key-press-event", G_CALLBACK(PageKeyCb), data);
  g_signal_connect(box.view, "key-release-event", G_CALLBACK(PageKeyCb), data);
  g_signal_connect(box.view, "map", G_CALLBACK(PageShownCb), data);
  g_signal_connect(box.view, "unmap", G_CALLBACK(PageShownCb), data);
}

}  // namespace kivo::gtk
