// The content filters' port: which pages load filtered, and the switch in the page's menu.
#include "platform/gtk/filters/FiltersPort.h"

#include <glibmm/main.h>

#include <algorithm>

#include "platform/gtk/Convert.h"
#include "platform/gtk/Guarded.h"
#include "platform/gtk/filters/FilterStore.h"
#include "platform/gtk/system/ProgramFiles.h"

namespace kivo::gtk {

namespace {

FiltersPort::Impl* g_port = nullptr;  // the one port of the run, for the views' hooks

// Whether a view's content manager holds the filters now.
constexpr char kFiltered[] = "kivo-filtered";

std::string HostOfUri(const char* uri) {
  if (!uri || !(g_str_has_prefix(uri, "http://") || g_str_has_prefix(uri, "https://"))) return "";
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  if (!parsed) return "";
  const char* host = g_uri_get_host(parsed);
  std::string out = host ? host : "";
  g_uri_unref(parsed);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
    return static_cast<char>(g_ascii_tolower(static_cast<char>(c)));
  });
  return out;
}

}  // namespace

// A navigation waiting for the filters: its view (gone: nothing to do) and its decision.
struct Held {
  GWeakRef view;
  WebKitPolicyDecision* decision;
  std::string uri;
  bool ownPage;
};

struct FiltersPort::Impl {
  FilterStore store;
  bool on = false;
  bool started = false;
  std::set<std::string> unfiltered;  // GB18030 from the handlers: hosts are ASCII
  std::function<void()> preparing;
  std::string offCaption, onCaption;  // UTF-8
  std::function<void(const std::string&)> chosen;
  std::set<WebKitWebView*> views;  // every view a page has started in, till it goes
  std::vector<Held*> held;
  sigc::connection heldTimer;

  // Each view as its page's host says, at once: WebKit takes a change of a view's filters
  // only from a load that starts a while after it.
  void ApplyToAll() {
    for (WebKitWebView* view : views) FiltersPort::PageStarting(view, false);
  }

  void Start() {
    if (started) return;
    started = true;
    store.Ready(
        FiltersFolder(), FilterCompiler(),
        [this] {
          // To be compiled first: the waiting pages load unfiltered.
          Release();
          if (preparing) Guarded("content filters preparing", preparing);
        },
        [this] {
          ApplyToAll();
          Release();
        });
  }

  // The held navigations go on, filtered if the filters are there by now.
  void Release() {
    heldTimer.disconnect();
    std::vector<Held*> going = std::move(held);
    held.clear();
    for (Held* h : going) {
      if (auto* view = static_cast<WebKitWebView*>(g_weak_ref_get(&h->view))) {
        Apply(view, !h->ownPage && Wanted(HostOfUri(h->uri.c_str())));
        g_object_unref(view);
      }
      webkit_policy_decision_use(h->decision);
      g_object_unref(h->decision);
      g_weak_ref_clear(&h->view);
      delete h;
    }
  }

  bool Wanted(const std::string& host) const {
    return on && !host.empty() && !unfiltered.count(host) && !store.Filters().empty();
  }
};

FiltersPort::FiltersPort() : impl_(new Impl) {
  g_port = impl_;
}

FiltersPort::~FiltersPort() {
  impl_->Release();
  g_port = nullptr;
  delete impl_;
}

void FiltersPort::SetBlocking(bool on, const std::vector<std::string>& unfilteredHosts) {
  impl_->on = on;
  impl_->unfiltered = std::set<std::string>(unfilteredHosts.begin(), unfilteredHosts.end());
  impl_->ApplyToAll();
  // Only small files are read here, on a thread: the first page can have its filters.
  if (on) impl_->Start();
}

void FiltersPort::OnPreparing(std::function<void()> listener) {
  impl_->preparing = std::move(listener);
}

void FiltersPort::OfferSiteSwitch(const std::string& offCaption, const std::string& onCaption,
                                  std::function<void(const std::string& host)> chosen) {
  impl_->offCaption = ToUtf8(offCaption);
  impl_->onCaption = ToUtf8(onCaption);
  impl_->chosen = std::move(chosen);
}

void FiltersPort::PageStarting(WebKitWebView* view, bool ownPage) {
  if (g_port) Apply(view, !ownPage && g_port->Wanted(HostOfUri(webkit_web_view_get_uri(view))));
}

bool FiltersPort::NavigationDecided(WebKitWebView* view, WebKitPolicyDecision* decision,
                                    WebKitNavigationAction* action, bool ownPage) {
  if (!g_port) return false;
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A frame's own address (about:blank, data:) says nothing of the page around it.
  if (!uri || !(g_str_has_prefix(uri, "http://") || g_str_has_prefix(uri, "https://") ||
                g_str_has_prefix(uri, "file:")))
    return false;
  Impl& port = *g_port;
  const std::string host = HostOfUri(uri);
  if (!ownPage && port.on && !host.empty() && !port.unfiltered.count(host) &&
      port.store.Loading()) {
    auto* h = new Held{{}, WEBKIT_POLICY_DECISION(g_object_ref(decision)), uri, ownPage};
    g_weak_ref_init(&h->view, view);
    port.held.push_back(h);
    if (!port.heldTimer.connected())
      port.heldTimer = Glib::signal_timeout().connect(
          [] {
            if (g_port) g_port->Release();
            return false;
          },
          kFirstLoadWaitMs);
    return true;
  }
  Apply(view, !ownPage && port.Wanted(host));
  return false;
}

void FiltersPort::Apply(WebKitWebView* view, bool wanted) {
  if (g_port->views.insert(view).second)
    g_object_weak_ref(
        G_OBJECT(view),
        [](gpointer, GObject* gone) {
          if (g_port) g_port->views.erase(reinterpret_cast<WebKitWebView*>(gone));
        },
        nullptr);
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  const bool has = g_object_get_data(G_OBJECT(content), kFiltered) != nullptr;
  if (wanted == has) return;
  if (wanted) {
    for (WebKitUserContentFilter* filter : g_port->store.Filters())
      webkit_user_content_manager_add_filter(content, filter);
  } else {
    webkit_user_content_manager_remove_all_filters(content);
  }
  g_object_set_data(G_OBJECT(content), kFiltered, wanted ? GINT_TO_POINTER(1) : nullptr);
}

void FiltersPort::AddSiteSwitch(WebKitContextMenu* menu, WebKitWebView* view) {
  if (!g_port || !g_port->chosen) return;
  const std::string host = HostOfUri(webkit_web_view_get_uri(view));
  if (host.empty()) return;
  const bool filtered = !g_port->unfiltered.count(host);
  GSimpleAction* action = g_simple_action_new("kivo-site-filtering", nullptr);
  auto* held = new std::string(host);
  g_signal_connect_data(
      action, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
        const std::string chosenHost = *static_cast<std::string*>(data);
        // After the menu has gone: the handler may say so in the status bar.
        Glib::signal_idle().connect_once([chosenHost] {
          if (g_port && g_port->chosen)
            Guarded("site filtering", [&] { g_port->chosen(chosenHost); });
        });
      }),
      held, [](gpointer data, GClosure*) { delete static_cast<std::string*>(data); },
      GConnectFlags{});
  webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
  webkit_context_menu_append(
      menu,
      webkit_context_menu_item_new_from_gaction(
          G_ACTION(action), (filtered ? g_port->offCaption : g_port->onCaption).c_str(), nullptr));
  g_object_unref(action);
}

std::string FiltersFolder() {
  return ProgramFile("KIVO_FILTERS_DIR", "filters", G_FILE_TEST_IS_DIR, KIVO_FILTERS_INSTALL_DIR);
}

std::string FilterCompiler() {
  return ProgramFile("KIVO_FILTER_COMPILER", "kivo-filter-compile", G_FILE_TEST_IS_EXECUTABLE,
                     KIVO_FILTER_COMPILER_INSTALLED);
}

}  // namespace kivo::gtk
