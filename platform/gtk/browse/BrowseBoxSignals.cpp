// The browse box's WebKit signals, all connected in ConnectBrowseBox and turned into the box's
// own events; the callbacks of loading are here. Each callback only reads its arguments,
// updates the box's state and reports; nothing re-enters WebKit inside "create".
#include <glib.h>
#include <glibmm/main.h>

#include <cstdio>
#include <cstring>

#include "platform/gtk/browse/BrowseBoxImpl.h"
#include "platform/gtk/browse/BrowseBoxRequests.h"
#include "platform/gtk/browse/PageConnection.h"
#include "platform/gtk/browse/PageInput.h"
#include "platform/gtk/browse/PageMenu.h"
#include "platform/gtk/downloads/Downloads.h"
#include "platform/gtk/filters/FiltersPort.h"
#include "platform/gtk/net/Http.h"
#include "platform/gtk/net/ProcessProxy.h"
#include "platform/gtk/system/Spelling.h"

namespace kivo::gtk {
namespace {

// A page's <title> reaches the view a few milliseconds after LOAD_FINISHED; wait this long
// before deciding that the page brought none.
constexpr unsigned kTitleGraceMs = 300;

// A web process that dies again this soon after the last one showed the crash page is left
// alone, so that a page which kills every process cannot loop.
constexpr gint64 kCrashLoopUs = 2 * G_USEC_PER_SEC;

// The status bar shows one line of a link's address: a data: address may hold a whole file,
// which laid out whole would freeze the window for seconds.
constexpr size_t kMaxLinkBytes = 1024;

std::string LinkForStatus(const char* link) {
  const size_t length = strnlen(link, kMaxLinkBytes + 1);
  if (length <= kMaxLinkBytes) return link;
  const char* end = g_utf8_find_prev_char(link, link + kMaxLinkBytes + 1);  // a whole character
  return std::string(link, static_cast<size_t>(end - link)) + "…";
}

void TitleCb(WebKitWebView*, GParamSpec*, gpointer data) {
  Guarded("notify::title", [&] {
    BrowseBox::Impl& box = BoxOf(data);
    ++box.titleChanges;
    if (box.asleep) return;  // the title it had stays until it wakes
    const std::string title = box.owner.Title();
    // NULL to "" is no change the handlers could see.
    if (title == box.reportedTitle) return;
    // WebKit empties the title when a new page commits, before that page's own title comes:
    // one title event per page, not two (each may fetch the site's icon). A page that brings
    // no title gets its event when it has loaded.
    if (title.empty() && webkit_web_view_is_loading(box.view)) return;
    box.ReportTitle();
  });
}

// The address moves by itself within a page (pushState, replaceState, a #fragment, back or
// forward between such entries); a load asked for on the same page but for its fragment moves
// it too, and then ends with no load event: it is followed once loading is over.
void AddressCb(WebKitWebView*, GParamSpec*, gpointer data) {
  Guarded("notify::uri", [&] { BoxOf(data).FollowAddress(); });
}

void LoadChangedCb(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  Guarded("load-changed", [&] {
    BrowseBox::Impl& box = BoxOf(data);
    // The end of a page left as it still loaded: WebKit already names the newer address the
    // user asked for, so this is no load of the page the box now shows, and the newer load
    // speaks for itself. Should that one come to nothing, the view stops loading (below).
    if (event == WEBKIT_LOAD_FINISHED && webkit_web_view_is_loading(box.view)) {
      box.endPassedOver = true;
      return;
    }
    if (event == WEBKIT_LOAD_STARTED || event == WEBKIT_LOAD_REDIRECTED)
      FiltersPort::PageStarting(box.view, box.ownPagePending);
    if (event == WEBKIT_LOAD_STARTED) {
      box.endPassedOver = false;
      box.titleSinceStart = false;
      box.titleFallback.disconnect();
      if (box.ownPagePending) box.ownPageStarted = true;  // loads asked for meanwhile wait
      box.dialogs.LoadStarted();
      box.LoadStarted();
    } else if (event == WEBKIT_LOAD_COMMITTED) {
      box.guardsLeaving = false;  // a new page: it says so again if it has one
      box.ReportStatus("");       // the link under the pointer belonged to the old page
      box.refusedPermissions.clear();
      box.refusalsToReport.clear();
      box.popups.PageCommitted(box.gestures);
      box.dialogs.PageCommitted();
      // A page other than ours replaced the certificate page: its button is gone with it.
      if (!box.ownPagePending) box.ForgetCertificatePage();
      box.connection = ReadConnection(box.view, box.ownPagePending);
      if (!box.ownPagePending && !box.failurePagePending) {
        const gchar* uri = webkit_web_view_get_uri(box.view);
        ForgetUnreachable(uri ? uri : "", CurrentProxy());
      }
    }
    if (event == WEBKIT_LOAD_FINISHED) {
      box.LoadEnded(box.owner.Address());
      box.LoadFinished();
    }
    if (event == WEBKIT_LOAD_FINISHED && !box.titleSinceStart) {
      BrowseBox::Impl* self = &box;
      box.titleFallback.disconnect();
      box.titleFallback = Glib::signal_timeout().connect(
          [self] {
            Guarded("title fallback", [self] {
              if (!self->titleSinceStart) self->ReportTitle();
            });
            return false;
          },
          kTitleGraceMs);
    }
  });
  // Once the box has taken in the new page: its address now reads as the page's.
  if (event != WEBKIT_LOAD_COMMITTED) return;
  BrowseBox& owner = BoxOf(data).owner;
  if (owner.onPageCommitted) Guarded("load-changed", owner.onPageCommitted);
  if (owner.onConnectionChanged) Guarded("load-changed", owner.onConnectionChanged);
}

// WebKit stopped loading with no load event of its own: a newer request whose start a passed
// over end waited for came to nothing, and that end counts after all.
void LoadingCb(WebKitWebView* view, GParamSpec*, gpointer data) {
  Guarded("notify::is-loading", [&] {
    BrowseBox::Impl& box = BoxOf(data);
    if (!box.endPassedOver || webkit_web_view_is_loading(view)) return;
    box.endPassedOver = false;
    box.LoadEnded(box.owner.Address());
    box.LoadFinished();
  });
}

// The load never reached the host (or its proxy): its name was not found, or it refused, was
// unreachable or did not answer in time.
bool NeverConnected(const GError* error) {
  return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED) ||
         g_error_matches(error, G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE) ||
         g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE) ||
         g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
         g_error_matches(error, G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND);
}

gboolean LoadFailedCb(WebKitWebView*, WebKitLoadEvent, gchar* failingUri, GError* error,
                      gpointer data) {
  gboolean handled = TRUE;
  Guarded("load-failed", [&] {
    BrowseBox::Impl& box = BoxOf(data);
    std::string address = failingUri ? failingUri : "";
    box.LoadEnded(address);
    // Stop, a newer load, a download taking over, or a proxy refusing CONNECT: nothing to
    // show. This comes first: an empty page drawn now would replace the newer load.
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
        g_error_matches(error, WEBKIT_POLICY_ERROR,
                        WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
        g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD)) {
      // A load that became a download leaves the page as it was, loaded, and the status bar
      // to the download.
      if (box.loadBecameDownload) box.load = LoadState{LoadPhase::Loaded, 100, ""};
      box.loadBecameDownload = false;
      return;
    }
    if (NeverConnected(error)) RememberUnreachable(address, CurrentProxy());
    if (IsTabsPage(address)) {
      box.ShowTabsPage();  // a typed or linked about:Tabs that did not come through Load()
      return;
    }
    box.ShowFailurePage(address);
  });
  return handled;
}

void ProgressCb(WebKitWebView* view, GParamSpec*, gpointer data) {
  Guarded("notify::estimated-load-progress",
          [&] { BoxOf(data).LoadProgressed(webkit_web_view_get_estimated_load_progress(view)); });
}

void MouseTargetCb(WebKitWebView*, WebKitHitTestResult* hit, guint, gpointer data) {
  Guarded("mouse-target-changed", [&] {
    const char* link = webkit_hit_test_result_context_is_link(hit)
                           ? webkit_hit_test_result_get_link_uri(hit)
                           : nullptr;
    BoxOf(data).ReportStatus(link ? LinkForStatus(link) : "");
  });
}

// A crash and running out of memory read the same to a user; only a sleep asked for is none,
// and the end of a script that never let go, in the box that ended it. The boxes whose pages
// shared that process lost theirs as in a crash.
void TerminatedCb(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  Guarded("web-process-terminated", [&] {
    BrowseBox::Impl& box = BoxOf(data);
    if (box.asleep) return;  // put to sleep
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API && box.dialogs.TakeEndedScript()) return;
    gint64 now = g_get_monotonic_time();
    if (box.lastCrashUs != 0 && now - box.lastCrashUs < kCrashLoopUs) return;
    box.lastCrashUs = now;
    std::string address = box.owner.Address();
    box.Later([address](BrowseBox::Impl& b) { b.ShowCrashPage(address); });
  });
}

// A response the page cannot show, or one the server wants saved, becomes a download; the
// page stays as it was.
bool DecideDownload(BrowseBox::Impl& box, WebKitPolicyDecision* decision) {
  bool download = false;
  Guarded("decide-policy",
          [&] { download = ShouldDownload(WEBKIT_RESPONSE_POLICY_DECISION(decision)); });
  if (!download) return false;
  box.loadBecameDownload = true;
  webkit_policy_decision_download(decision);
  return true;
}

// Every decision WebKit asks of the box, asked in this order: a response may become a download;
// a navigation to the certificate page's own scheme goes nowhere (or on past the
// certificate); a link clicked with the middle button or Ctrl opens in a new tab. Whatever
// none of them takes, WebKit decides as it would.
gboolean DecidePolicyCb(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
  BrowseBox::Impl& box = BoxOf(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return DecideDownload(box, decision);
  WebKitNavigationAction* action = NavigationActionOf(decision, type);
  if (!action) return FALSE;
  if (DecideContinue(box, decision, type, action) || DecideNewTab(box, decision, action))
    return TRUE;
  return type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
         FiltersPort::NavigationDecided(box.view, decision, action, box.ownPagePending);
}

// The first input that may put text into a page's field turns spelling on, before WebKit passes
// the input on to the page.
gboolean SpellingInputCb(GtkWidget*, GdkEvent* event, gpointer) {
  const GdkEventType type = event->type;
  if (type == GDK_BUTTON_PRESS || type == GDK_KEY_PRESS || type == GDK_TOUCH_BEGIN)
    SpellingNeeded();
  return FALSE;
}

gboolean SpellingDropCb(GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer) {
  SpellingNeeded();
  return FALSE;
}

}  // namespace

void ConnectBrowseBox(BrowseBox::Impl& box) {
  gpointer data = &box;
  // Loading, and what the page shows.
  g_signal_connect(box.view, "notify::title", G_CALLBACK(TitleCb), data);
  g_signal_connect(box.view, "notify::uri", G_CALLBACK(AddressCb), data);
  g_signal_connect(box.view, "notify::is-loading", G_CALLBACK(AddressCb), data);
  g_signal_connect(box.view, "notify::is-loading", G_CALLBACK(LoadingCb), data);
  g_signal_connect(box.view, "load-changed", G_CALLBACK(LoadChangedCb), data);
  g_signal_connect(box.view, "load-failed", G_CALLBACK(LoadFailedCb), data);
  g_signal_connect(box.view, "notify::estimated-load-progress", G_CALLBACK(ProgressCb), data);
  g_signal_connect(box.view, "mouse-target-changed", G_CALLBACK(MouseTargetCb), data);
  g_signal_connect(box.view, "web-process-terminated", G_CALLBACK(TerminatedCb), data);
  g_signal_connect(box.view, "decide-policy", G_CALLBACK(DecidePolicyCb), data);
  // What the page asks for.
  g_signal_connect(box.view, "create", G_CALLBACK(CreateCb), data);
  if (box.opener) g_signal_connect(box.view, "ready-to-show", G_CALLBACK(ReadyToShowCb), data);
  g_signal_connect(box.view, "close", G_CALLBACK(CloseCb), data);
  g_signal_connect(box.view, "context-menu", G_CALLBACK(ContextMenuCb), data);
  g_signal_connect(box.view, "permission-request", G_CALLBACK(PermissionCb), data);
  g_signal_connect(box.view, "load-failed-with-tls-errors", G_CALLBACK(TlsErrorsCb), data);
  g_signal_connect(box.view, "script-dialog", G_CALLBACK(ScriptDialogCb), data);
  // The user's input on the page.
  g_signal_connect(box.view, "scroll-event", G_CALLBACK(ScrollCb), data);
  g_signal_connect_after(box.view, "key-press-event", G_CALLBACK(KeyLeftCb), data);
  g_signal_connect(box.view, "enter-fullscreen", G_CALLBACK(EnterFullscreenCb), data);
  g_signal_connect(box.view, "leave-fullscreen", G_CALLBACK(LeaveFullscreenCb), data);
  // Whether a click or a key is the user's own, on a page that has been in front a while.
  g_signal_connect(box.view, "button-press-event", G_CALLBACK(PageButtonCb), data);
  g_signal_connect(box.view, "button-release-event", G_CALLBACK(PageButtonCb), data);
  g_signal_connect(box.view, "key-press-event", G_CALLBACK(PageKeyCb), data);
  g_signal_connect(box.view, "key-release-event", G_CALLBACK(PageKeyCb), data);
  g_signal_connect(box.view, "context-menu", G_CALLBACK(PageMenuCb), data);
  g_signal_connect(box.view, "map", G_CALLBACK(PageShownCb), data);
  g_signal_connect(box.view, "unmap", G_CALLBACK(PageShownCb), data);
  g_signal_connect(box.view, "event", G_CALLBACK(SpellingInputCb), data);
  g_signal_connect(box.view, "drag-motion", G_CALLBACK(SpellingDropCb), data);
  WatchCertificatePages(box);
  // And the page's own word, through the view's content manager, that it asks before it is
  // left.
  WatchLeaveGuards(box);
}

WebKitNavigationAction* NavigationActionOf(WebKitPolicyDecision* decision,
                                           WebKitPolicyDecisionType type) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return nullptr;
  return webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
}

}  // namespace kivo::gtk
