// The content filters over the pages: the converted lists compiled by WebKit into the cache
// folder (once, and again when a list changes), loaded compiled on later starts, and added to
// or taken from each view's content manager as its next page starts.
#pragma once

#include <webkit2/webkit2.h>

#include <set>
#include <string>
#include <vector>

#include "platform/ContentFilters.h"

namespace kivo::gtk {

class FiltersPort final : public ContentFilters {
 public:
  FiltersPort();
  ~FiltersPort() override;
  FiltersPort(const FiltersPort&) = delete;
  FiltersPort& operator=(const FiltersPort&) = delete;

  void SetBlocking(bool on, const std::vector<std::string>& unfilteredHosts) override;
  void OnPreparing(std::function<void()> listener) override;
  void OfferSiteSwitch(const std::string& offCaption, const std::string& onCaption,
                       std::function<void(const std::string& host)> chosen) override;

  // The page about to load in view: filtered or not, as the switches say (own pages never).
  static void PageStarting(WebKitWebView* view, bool ownPage);
  // The same before a navigation goes out, by the address it goes to: WebKit takes a change
  // of the filters made any later only from the load after. While the compiled filters are on
  // their way from the store (just after start), a navigation that wants them waits for them,
  // kFirstLoadWaitMs at most: true when it is held (decision is used once they are there).
  static bool NavigationDecided(WebKitWebView* view, WebKitPolicyDecision* decision,
                                WebKitNavigationAction* action, bool ownPage);
  // The switch for the page's site at the end of its context menu.
  static void AddSiteSwitch(WebKitContextMenu* menu, WebKitWebView* view);

  struct Impl;

 private:
  static void Apply(WebKitWebView* view, bool wanted);
  Impl* impl_;
};

inline constexpr unsigned kFirstLoadWaitMs = 1500;

// Where the converted filters are: KIVO_FILTERS_DIR, else the build's own beside the program,
// else the installed ones.
std::string FiltersFolder();
// The compiler of the filters: KIVO_FILTER_COMPILER, else the build's own beside the program,
// else the installed one.
std::string FilterCompiler();

}  // namespace kivo::gtk
