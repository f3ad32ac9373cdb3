// What a page asks of its browse box beyond loading: a new window (WebKit's related view,
// handed to the handlers as the new tab's box), closing its window, permissions (always
// refused, and said once) and going on despite a refused certificate.
#include <glib.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/gtk/browse/BrowseBoxRequests.h"
#include "platform/gtk/filters/FiltersPort.h"

namespace kivo::gtk {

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
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    if (!box.popups.Allow(box, webkit_navigation_action_is_user_gesture(action), uri ? uri : ""))
      return;
    // Its view's signals are connected as it is made, "ready-to-show" among them.
    BrowseBox::Impl* window = box.MakeWindow(uri ? uri : "");
    made = GTK_WIDGET(window->view);
  });
  return made;
}

namespace {

// The address a menu item opens in a new window; null for the other items.
const char* WindowAddress(WebKitContextMenuAction action, WebKitHitTestResult* hit) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
      return webkit_hit_test_result_get_link_uri(hit);
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
      return webkit_hit_test_result_get_image_uri(hit);
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
      return webkit_hit_test_result_get_media_uri(hit);
    default: return nullptr;
  }
}

// What a chosen item needs to know: its box (which may be gone by then: its weak life says
// so) and the address it opens.
struct MenuWindow {
  std::weak_ptr<BrowseBox::Impl*> life;
  std::string address;
};

void MenuWindowChosenCb(GSimpleAction*, GVariant*, gpointer data) {
  Guarded("context menu item", [&] {
    auto* chosen = static_cast<MenuWindow*>(data);
    if (auto life = chosen->life.lock()) (*life)->popups.MenuChoseWindow(chosen->address);
  });
}

void ForgetMenuWindow(gpointer data, GClosure*) {
  delete static_cast<MenuWindow*>(data);
}

}  // namespace

// WebKit does not count a window opened from its own menu ("在新窗口中打开视频") as the user's
// gesture, though nothing but the user can choose it.
gboolean ContextMenuCb(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit,
                       gpointer data) {
  Guarded("context-menu", [&] {
    BrowseBox::Impl& box = BoxOf(data);
    for (GList* i = webkit_context_menu_get_items(menu); i; i = i->next) {
      auto* item = WEBKIT_CONTEXT_MENU_ITEM(i->data);
      const char* address = WindowAddress(webkit_context_menu_item_get_stock_action(item), hit);
      GAction* action = address ? webkit_context_menu_item_get_gaction(item) : nullptr;
      if (action)
        g_signal_connect_data(action, "activate", G_CALLBACK(MenuWindowChosenCb),
                              new MenuWindow{box.life, address}, ForgetMenuWindow, GConnectFlags{});
    }
    FiltersPort::AddSiteSwitch(menu, box.view);
  });
  return FALSE;
}

void CloseCb(WebKitWebView*, gpointer data) {
  Guarded("close", [&] {
    BoxOf(data).Later([](BrowseBox::Impl& box) {
      if (box.owner.onCloseRequested) Guarded("close event", box.owner.onCloseRequested);
    });
  });
}

namespace {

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

}  // namespace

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
// without the user's click, goes nowhere.
bool DecideContinue(BrowseBox::Impl& box, WebKitPolicyDecision* decision,
                    WebKitPolicyDecisionType type, WebKitNavigationAction* action) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  const char* scheme = uri ? g_uri_peek_scheme(uri) : nullptr;
  if (!scheme || std::strcmp(scheme, kContinueScheme) != 0) return false;
  webkit_policy_decision_ignore(decision);
  Guarded("decide-policy", [&] {
    box.gestures.Update(GTK_WIDGET(box.view));
    const bool ours = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
                      !box.continueToken.empty() &&
                      CertificateContinueAddress(box.continueToken) == uri &&
                      webkit_navigation_action_is_user_gesture(action) &&
                      box.certificateGuard.Deliberate(box.gestures);
    if (ours) box.Later([](BrowseBox::Impl& b) { b.ContinueDespiteCertificate(); });
  });
  return true;
}

}  // namespace kivo::gtk
