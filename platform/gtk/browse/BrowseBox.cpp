// A browse box: one WebKit view on the shared web context, and the operations on it.
#include "platform/gtk/browse/BrowseBox.h"

#include <glibmm/main.h>

#include <gtkmm/widget.h>
#include <algorithm>

#include "platform/Address.h"
#include "platform/gtk/browse/BrowseBoxImpl.h"
#include "platform/gtk/system/WebContext.h"

namespace kivo::gtk {

BrowseBox::Impl::Impl(BrowseBox& box, Impl* openerBox)
    : owner(box), life(std::make_shared<Impl*>(this)), opener(openerBox) {
  // Sink the floating reference: the box owns the view, whichever container shows it, and a
  // window destroyed before its boxes cannot free a view a box still points at. A related
  // view shares its opener's web context, and so the profile.
  GtkWidget* made = opener ? webkit_web_view_new_with_related_view(opener->view)
                           : webkit_web_view_new_with_context(SharedWebContext());
  view = WEBKIT_WEB_VIEW(g_object_ref_sink(made));
  if (opener) relatives = opener->relatives;
  openedByPage = opener != nullptr;
  widget = Glib::wrap(GTK_WIDGET(view));
  // The inspector, for F12 and the menu's "检查元素".
  webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(view), TRUE);
  ConnectBrowseBox(*this);
}

BrowseBox::Impl::~Impl() {
  dialogs.EndAll();  // while the view still takes their answers
  life.reset();
  pendingWindows.clear();
  ForgetCertificatePage();
  titleFallback.disconnect();
  if (sleepState) webkit_web_view_session_state_unref(sleepState);
  g_signal_handlers_disconnect_by_data(view, this);
  // A related view's content manager is its opener's and may outlive this box.
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(view), this);
  GtkWidget* w = GTK_WIDGET(view);
  if (GtkWidget* parent = gtk_widget_get_parent(w)) gtk_container_remove(GTK_CONTAINER(parent), w);
  gtk_widget_destroy(w);
  g_object_unref(view);  // the last reference: the wrapper goes with it
}

void BrowseBox::Impl::Later(std::function<void(Impl&)> step) {
  std::weak_ptr<Impl*> weak = life;
  Glib::signal_idle().connect([weak, step = std::move(step)]() {
    if (std::shared_ptr<Impl*> alive = weak.lock()) {
      Guarded("deferred step", [&] { step(**alive); });
    }
    return false;
  });
}

void BrowseBox::Impl::ShowOwnPage(const std::string& html, const std::string& base) {
  waitingAddress.clear();  // the newest request wins
  failurePagePending = false;
  ownPagePending = true;
  ownPageStarted = false;
  ownPageBase = base;
  webkit_web_view_load_alternate_html(view, html.c_str(), base.c_str(), nullptr);
}

void BrowseBox::Impl::LoadUri(const std::string& uri) {
  if (ownPagePending) {
    waitingAddress = uri;
    return;
  }
  webkit_web_view_load_uri(view, uri.c_str());
}

void BrowseBox::Impl::LoadEnded(const std::string& address) {
  if (!ownPagePending || !ownPageStarted || address != ownPageBase) return;
  ownPagePending = false;
  if (waitingAddress.empty()) return;
  const std::string uri = std::move(waitingAddress);
  waitingAddress.clear();
  Later([uri](Impl& box) { box.LoadUri(uri); });
}

void BrowseBox::Impl::ShowTabsPage() {
  ShowOwnPage(TabsPageHtml(), "about:Tabs");
}

void BrowseBox::Impl::ShowCrashPage(const std::string& address) {
  ShowOwnPage(CrashPageHtml(address), address.empty() ? "about:blank" : address);
  LoadFailedWith(CrashPageHeading());
}

void BrowseBox::Impl::ShowFailurePage(const std::string& address) {
  ShowOwnPage(FailurePageHtml(address), address);
  LoadFailedWith(FailurePageHeading());
}

void BrowseBox::Impl::ShowCertificatePage(const std::string& address, GTlsCertificate* certificate,
                                          GTlsCertificateFlags errors) {
  ForgetCertificatePage();
  GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr);
  refusedHost = uri && g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
  if (uri) g_uri_unref(uri);
  refusedAddress = address;
  refusedCertificate = certificate ? G_TLS_CERTIFICATE(g_object_ref(certificate)) : nullptr;
  // A page of the site itself cannot guess it, so only a click on our button continues.
  gchar* token = g_uuid_string_random();
  continueToken = token;
  g_free(token);
  ShowOwnPage(CertificatePageHtml(address, refusedHost, errors, continueToken,
                                  CertificatePageExtras(continueToken, openedByPage)),
              address);
  LoadFailedWith(CertificatePageHeading());
}

void BrowseBox::Impl::ForgetCertificatePage() {
  if (refusedCertificate) g_object_unref(refusedCertificate);
  refusedCertificate = nullptr;
  refusedHost.clear();
  refusedAddress.clear();
  continueToken.clear();
  certificateGuard.Forget();
}

void BrowseBox::Impl::ContinueDespiteCertificate() {
  if (!refusedCertificate || refusedHost.empty()) return;
  // Held by WebKit's network process for this run only: a restart asks again. The HTTP GET
  // never learns of it.
  webkit_web_context_allow_tls_certificate_for_host(SharedWebContext(), refusedCertificate,
                                                    refusedHost.c_str());
  const std::string address = refusedAddress;
  ForgetCertificatePage();
  LoadUri(address);
}

BrowseBox::Impl* BrowseBox::Impl::MakeWindow(const std::string& address) {
  auto window = std::make_unique<BrowseBox>(owner);
  Impl* made = window->m_impl.get();
  pendingWindows.push_back({address, std::move(window)});
  return made;
}

void BrowseBox::Impl::HandOverWindow(BrowseBox::Impl* window) {
  for (auto it = pendingWindows.begin(); it != pendingWindows.end(); ++it) {
    if (it->box->m_impl.get() != window) continue;
    PendingWindow pending = std::move(*it);
    pendingWindows.erase(it);
    window->opener = nullptr;
    ReportNewWindow(pending.address, std::move(pending.box));
    return;
  }
}

void BrowseBox::Impl::LoadStarted() {
  if (failurePagePending) {
    failurePagePending = false;  // the page about the failure: the load stays failed
    return;
  }
  load = LoadState{LoadPhase::Loading, 0, ""};
  progressReportedUs = g_get_monotonic_time();
  if (owner.onLoadChanged) Guarded("load event", owner.onLoadChanged);
}

void BrowseBox::Impl::LoadProgressed(double progress) {
  // A status bar rewritten more often than this only flickers.
  constexpr gint64 kProgressGapUs = G_USEC_PER_SEC / 4;
  if (load.phase != LoadPhase::Loading) return;
  const int percent = std::clamp(static_cast<int>(progress * 100), 0, 100);
  if (percent == load.percent) return;
  load.percent = percent;
  const gint64 now = g_get_monotonic_time();
  if (now - progressReportedUs < kProgressGapUs) return;
  progressReportedUs = now;
  if (owner.onLoadChanged) Guarded("load event", owner.onLoadChanged);
}

void BrowseBox::Impl::LoadFinished() {
  if (load.phase != LoadPhase::Loading) return;  // a failure stays until the next load
  load = LoadState{LoadPhase::Loaded, 100, ""};
  if (owner.onLoadChanged) Guarded("load event", owner.onLoadChanged);
  ReportRefusals();
}

void BrowseBox::Impl::LoadFailedWith(const std::string& heading) {
  load = LoadState{LoadPhase::Failed, 0, heading};
  failurePagePending = true;
  if (owner.onLoadChanged) Guarded("load event", owner.onLoadChanged);
  refusalsToReport.clear();  // what the failed page asked for is no longer in front
}

void BrowseBox::Impl::ReportTitle() {
  titleSinceStart = true;
  titleFallback.disconnect();
  reportedTitle = owner.Title();
  reportedAddress = owner.Address();
  if (owner.onTitleChanged) Guarded("title event", owner.onTitleChanged);
}

void BrowseBox::Impl::FollowAddress() {
  // A load on its way reports its page with the title event; so does a page whose title
  // event is still to come. A web process that died leaves the view without an address for a
  // moment, which is no move of the page.
  if (asleep || webkit_web_view_is_loading(view) || !titleSinceStart) return;
  const std::string address = owner.Address();
  if (address.empty() || address == reportedAddress) return;
  reportedAddress = address;
  if (owner.onAddressChanged) Guarded("address event", owner.onAddressChanged);
}

void BrowseBox::Impl::ReportStatus(const std::string& link) {
  if (link == status) return;
  status = link;
  if (owner.onStatusTextChanged) Guarded("status event", owner.onStatusTextChanged);
}

void BrowseBox::Impl::ReportNewWindow(const std::string& address,
                                      std::unique_ptr<BrowseBox> window) {
  if (owner.onNewWindow)
    Guarded("new window event", [&] { owner.onNewWindow(address, std::move(window)); });
}

void BrowseBox::Impl::ReportPermission(Permission kind) {
  if (!refusedPermissions.insert(kind).second) return;  // said once for this page
  refusalsToReport.push_back(kind);
  if (load.phase != LoadPhase::Loading) ReportRefusals();
}

void BrowseBox::Impl::ReportRefusals() {
  std::vector<Permission> kinds;
  kinds.swap(refusalsToReport);
  for (Permission kind : kinds)
    if (owner.onPermissionRefused)
      Guarded("permission event", [&] { owner.onPermissionRefused(kind); });
}

BrowseBox::BrowseBox() : m_impl(std::make_unique<Impl>(*this, nullptr)) {}

BrowseBox::BrowseBox(BrowseBox& opener)
    : m_impl(std::make_unique<Impl>(*this, opener.m_impl.get())) {}

BrowseBox::~BrowseBox() = default;

Gtk::Widget& BrowseBox::Widget() {
  return *m_impl->widget;
}

WebKitWebView* BrowseBox::View() {
  return m_impl->view;
}

void BrowseBox::StartWebProcess() {
  // A message to the page starts its process, as a load would, but leaves no page and no
  // entry in the history behind (and, unlike a script, wakes no JavaScript engine in this
  // process). Nothing in the page listens for it.
  if (!webkit_web_view_get_uri(m_impl->view))
    webkit_web_view_send_message_to_page(
        m_impl->view, webkit_user_message_new("kivo.start", nullptr), nullptr, nullptr, nullptr);
}

void BrowseBox::Load(const std::string& address) {
  if (address.empty()) return;
  m_impl->openedByPage = false;  // the user's own choice from now on
  m_impl->dialogs.EndThen(*m_impl, [address](Impl& box) {
    if (IsTabsPage(address))
      box.ShowTabsPage();
    else
      box.LoadUri(CompleteAddress(address));
  });
}

std::string BrowseBox::Address() const {
  if (m_impl->asleep) return m_impl->sleepAddress;
  const char* uri = webkit_web_view_get_uri(m_impl->view);
  return uri ? uri : "";
}

std::string BrowseBox::Title() const {
  if (m_impl->asleep) return m_impl->sleepTitle;
  const char* title = webkit_web_view_get_title(m_impl->view);
  return title ? title : "";
}

std::string BrowseBox::StatusText() const {
  return m_impl->status;
}

PageConnection BrowseBox::Connection() const {
  return m_impl->connection;
}

LoadState BrowseBox::Loading() const {
  return m_impl->load;
}

// Each ends the page's dialogs first (ScriptDialogs), so that a page asking again and again
// never keeps the user from going on.
// A step in the history that is not there starts no load: it only ends the dialogs.
void BrowseBox::Back() {
  const bool can = webkit_web_view_can_go_back(m_impl->view);
  m_impl->dialogs.EndThen(
      *m_impl,
      can ? ScriptDialogs::Act([](Impl& box) { webkit_web_view_go_back(box.view); }) : nullptr);
}

void BrowseBox::Forward() {
  const bool can = webkit_web_view_can_go_forward(m_impl->view);
  m_impl->dialogs.EndThen(
      *m_impl,
      can ? ScriptDialogs::Act([](Impl& box) { webkit_web_view_go_forward(box.view); }) : nullptr);
}

void BrowseBox::Reload() {
  m_impl->dialogs.EndThen(*m_impl, [](Impl& box) { webkit_web_view_reload(box.view); });
}

void BrowseBox::ReloadBypassingCache() {
  m_impl->dialogs.EndThen(*m_impl,
                          [](Impl& box) { webkit_web_view_reload_bypass_cache(box.view); });
}

void BrowseBox::Stop() {
  m_impl->dialogs.EndThen(*m_impl, nullptr);
  webkit_web_view_stop_loading(m_impl->view);
}

bool BrowseBox::ShowsDialog() const {
  return m_impl->dialogs.Showing();
}

}  // namespace kivo::gtk
