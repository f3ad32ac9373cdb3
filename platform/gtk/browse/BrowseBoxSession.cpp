// A browse box's history as bytes, and a box that sleeps with a history kept elsewhere: a tab
// of a restored session or a closed tab brought back, which loads only once shown.
#include <webkit2/webkit2.h>

#include "platform/gtk/browse/BrowseBoxImpl.h"

namespace kivo::gtk {

namespace {

// The history last serialised, kept with the view until its back/forward list changes or its
// page's title does (each entry keeps its title), or, asleep, while it sleeps with the same
// state, so that keeping the session of many tabs costs the window little.
struct HistoryCache {
  WebKitBackForwardList* list = nullptr;  // our own reference
  gulong changed = 0;
  unsigned titleChanges = 0;  // the view's, when the bytes were made
  bool fresh = false;
  bool asleep = false;                      // of the box asleep, with this state
  WebKitWebViewSessionState* of = nullptr;  // held, so that no later state takes its place
  std::string bytes;
};

constexpr const char* kCacheKey = "kivo-history";

void ListChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, gpointer cache) {
  static_cast<HistoryCache*>(cache)->fresh = false;
}

void DropCache(gpointer data) {
  auto* cache = static_cast<HistoryCache*>(data);
  g_signal_handler_disconnect(cache->list, cache->changed);
  g_object_unref(cache->list);
  if (cache->of) webkit_web_view_session_state_unref(cache->of);
  delete cache;
}

HistoryCache& CacheOf(WebKitWebView* view) {
  auto* cache = static_cast<HistoryCache*>(g_object_get_data(G_OBJECT(view), kCacheKey));
  if (cache) return *cache;
  cache = new HistoryCache;
  cache->list = WEBKIT_BACK_FORWARD_LIST(g_object_ref(webkit_web_view_get_back_forward_list(view)));
  cache->changed = g_signal_connect(cache->list, "changed", G_CALLBACK(ListChanged), cache);
  g_object_set_data_full(G_OBJECT(view), kCacheKey, cache, DropCache);
  return *cache;
}

std::string Serialised(WebKitWebViewSessionState* state) {
  GBytes* bytes = webkit_web_view_session_state_serialize(state);
  if (!bytes) return "";
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string out = data ? std::string(data, size) : std::string();
  g_bytes_unref(bytes);
  return out;
}

}  // namespace

std::string BrowseBox::History() const {
  const Impl& box = *m_impl;
  HistoryCache& cache = CacheOf(box.view);
  WebKitWebViewSessionState* of = box.asleep ? box.sleepState : nullptr;
  if (cache.fresh && cache.asleep == box.asleep && cache.of == of &&
      (box.asleep || cache.titleChanges == box.titleChanges))
    return cache.bytes;
  if (box.asleep) {
    cache.bytes = box.sleepState ? Serialised(box.sleepState) : std::string();
  } else if (!webkit_back_forward_list_get_current_item(cache.list)) {
    cache.bytes.clear();  // nothing shown yet: no history to keep
  } else {
    WebKitWebViewSessionState* state = webkit_web_view_get_session_state(box.view);
    cache.bytes = state ? Serialised(state) : std::string();
    if (state) webkit_web_view_session_state_unref(state);
  }
  cache.asleep = box.asleep;
  cache.titleChanges = box.titleChanges;
  if (cache.of) webkit_web_view_session_state_unref(cache.of);
  cache.of = of ? webkit_web_view_session_state_ref(of) : nullptr;
  cache.fresh = true;
  return cache.bytes;
}

void BrowseBox::SleepWith(const std::string& address, const std::string& title,
                          const std::string& history) {
  Impl& box = *m_impl;
  // A box that has shown a page has a web process to give back; a fresh one has none yet.
  const bool running = !box.asleep && !Address().empty();
  WebKitWebViewSessionState* state = nullptr;
  if (!history.empty()) {
    GBytes* bytes = g_bytes_new(history.data(), history.size());
    state = webkit_web_view_session_state_new(bytes);  // null for bytes WebKit cannot read
    g_bytes_unref(bytes);
  }
  if (box.sleepState) webkit_web_view_session_state_unref(box.sleepState);
  box.sleepState = state;
  box.sleepAddress = address;
  box.sleepTitle = title;
  box.asleep = true;
  box.titleFallback.disconnect();
  if (running) webkit_web_view_terminate_web_process(box.view);
}

}  // namespace kivo::gtk
