// Inside a browse box: the WebKit view, the state its events are built from, and the pages
// the box shows of its own. Private to the browse box files.
#pragma once

#include <sigc++/connection.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/gtk/Guarded.h"
#include "platform/gtk/browse/BrowseBox.h"
#include "platform/gtk/browse/CertificateGuard.h"
#include "platform/gtk/browse/PageGestures.h"
#include "platform/gtk/browse/PopupGate.h"
#include "platform/gtk/browse/ScriptDialogs.h"

namespace kivo::gtk {

struct BrowseBox::Impl {
  // opener: the box whose page asked for this one's window, or null.
  Impl(BrowseBox& owner, Impl* opener);
  ~Impl();

  BrowseBox& owner;
  WebKitWebView* view = nullptr;    // our own strong reference
  Gtk::Widget* widget = nullptr;    // gtkmm's wrapper; gtkmm deletes it with the view
  std::string status;               // the link last reported by onStatusTextChanged
  std::string reportedTitle;        // the title last reported by onTitleChanged
  std::string reportedAddress;      // the address the last title or address event carried
  bool titleSinceStart = false;     // a title event fired since the last load started
  sigc::connection titleFallback;   // the title event for a page that brings none
  gint64 lastCrashUs = 0;           // monotonic time the crash page was last shown
  LoadState load;                   // as Loading() reads it
  gint64 progressReportedUs = 0;    // monotonic time progress was last reported
  bool failurePagePending = false;  // the load that comes next is the page about a failure
  bool loadBecameDownload = false;  // the load's response was handed over to be saved
  bool endPassedOver = false;       // a load ended as a newer one was asked for (see below)
  std::shared_ptr<Impl*> life;      // deferred steps hold a weak copy and skip a dead box
  // WebKit lets a page of our own that is still loading win over a later load_uri, so an
  // address asked for meanwhile waits here until that page has finished.
  bool ownPagePending = false;
  bool ownPageStarted = false;  // its own load has started: what ends before is an older load's
  std::string ownPageBase;      // the address that page reads as
  std::string waitingAddress;
  // New windows this box's page asked for, made at WebKit's request and handed over once
  // WebKit is ready to show them; a pending one's opener is the box that holds it.
  struct PendingWindow {
    std::string address;
    std::unique_ptr<BrowseBox> box;
  };
  std::vector<PendingWindow> pendingWindows;
  Impl* opener = nullptr;
  // Shared by a box and the boxes of the windows its pages opened (and theirs): they share one
  // web process and one user content manager, so none of them sleeps while another lives.
  std::shared_ptr<int> relatives = std::make_shared<int>(0);
  // The certificate page shown now: the certificate refused, its host and address, and the
  // secret only that page's button knows. Empty token: no such page.
  GTlsCertificate* refusedCertificate = nullptr;  // our own reference
  std::string refusedHost;
  std::string refusedAddress;
  std::string continueToken;
  CertificateGuard certificateGuard;  // when its button may act
  PageGestures gestures;              // the user's presses on the view, and when it is in front
  // A page, not the user, opened this box's tab; until the user gives it an address.
  bool openedByPage = false;
  PopupGate popups;       // the new windows its page may open
  ScriptDialogs dialogs;  // its page's alerts, confirms, prompts and leave questions
  // The kinds of permission refused since the page committed: each is reported once, and
  // those refused while the page loads once it has loaded, so that the end of the load does
  // not overwrite what was said.
  std::set<Permission> refusedPermissions;
  std::vector<Permission> refusalsToReport;
  // Asleep: no web process; what the box reads as until it wakes.
  bool asleep = false;
  WebKitWebViewSessionState* sleepState = nullptr;
  std::string sleepAddress, sleepTitle;
  bool guardsLeaving = false;  // the page shown has said it has a beforeunload handler
  unsigned titleChanges = 0;   // of the view's title, ever: the history keeps each entry's
  PageConnection connection;   // what the page shown came over, read as it committed

  // Runs step from the main loop, outside any WebKit signal, unless the box is gone by then.
  void Later(std::function<void(Impl&)> step);

  void ShowOwnPage(const std::string& html, const std::string& base);
  void LoadUri(const std::string& uri);
  // A load of this address finished or failed: when it was our own page, a waiting address
  // goes now.
  void LoadEnded(const std::string& address);
  void ShowTabsPage();
  void ShowCrashPage(const std::string& address);
  void ShowFailurePage(const std::string& address);
  void ShowCertificatePage(const std::string& address, GTlsCertificate* certificate,
                           GTlsCertificateFlags errors);
  void ForgetCertificatePage();
  // The certificate page's button: that certificate is allowed for that host for the rest of
  // the run, and the page loads again.
  void ContinueDespiteCertificate();
  // A box for a new window this box's page asked for, held here until it is handed over.
  Impl* MakeWindow(const std::string& address);
  // A new window's box, once WebKit is ready to show it.
  void HandOverWindow(BrowseBox::Impl* window);

  // The load's phase and progress follow WebKit's; the box's own failure pages keep the failure.
  void LoadStarted();
  void LoadProgressed(double progress);
  void LoadFinished();
  void LoadFailedWith(const std::string& heading);

  void ReportTitle();
  // The page's address moved while no load is on its way: an address event.
  void FollowAddress();
  void ReportStatus(const std::string& link);
  void ReportNewWindow(const std::string& address, std::unique_ptr<BrowseBox> window);
  void ReportPermission(Permission kind);
  void ReportRefusals();
};

// The box a signal of its view was connected with.
inline BrowseBox::Impl& BoxOf(gpointer data) {
  return *static_cast<BrowseBox::Impl*>(data);
}

// Makes every g_signal_connect the box makes on its view, in one block (BrowseBoxSignals.cpp);
// the callbacks live with what they do: loading there, the page's requests in
// BrowseBoxRequests.cpp, the user's input on the page in PageInput.cpp, its dialogs in
// ScriptDialogs.cpp. (The find bar follows
// a view's loads on its own while it finds in it.)
void ConnectBrowseBox(BrowseBox::Impl& box);
// Lets the box's pages say when they have a beforeunload handler.
void WatchLeaveGuards(BrowseBox::Impl& box);

bool IsTabsPage(const std::string& address);

// The pages a box shows of its own, as UTF-8 HTML.
std::string TabsPageHtml();
std::string CrashPageHtml(const std::string& address);
std::string FailurePageHtml(const std::string& address);
// The page about a refused certificate: its host, the reasons, more of the page (HTML, may be
// empty) and a button that goes to CertificateContinueAddress(token).
std::string CertificatePageHtml(const std::string& address, const std::string& host,
                                GTlsCertificateFlags errors, const std::string& token,
                                const std::string& extra = "");
std::string CertificateContinueAddress(const std::string& token);
// The scheme of that address: a navigation to it never loads anything.
inline constexpr const char* kContinueScheme = "kivo-continue";
// The headings of those pages: what the status reports for them.
std::string CrashPageHeading();
std::string FailurePageHeading();
std::string CertificatePageHeading();

// The navigation a policy decision is about (a load here or in a new window); null for a
// response or any other kind of decision.
WebKitNavigationAction* NavigationActionOf(WebKitPolicyDecision* decision,
                                           WebKitPolicyDecisionType type);

}  // namespace kivo::gtk
