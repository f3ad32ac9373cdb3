// The process proxy: one parsed list, handed to WebKit's shared network session and kept for
// the HTTP GETs.
#include "platform/gtk/net/ProcessProxy.h"

#include <webkit2/webkit2.h>

#include "platform/gtk/system/WebContext.h"

namespace kivo::gtk {
namespace {

ProxyList& Stored() {
  static ProxyList list;
  return list;
}

}  // namespace

void SetProcessProxy(const std::string& listText) {
  ProxyList list = ProxyList::Parse(listText);
  WebKitWebsiteDataManager* manager =
      webkit_web_context_get_website_data_manager(SharedWebContext());
  if (list.Empty()) {
    // DEFAULT, not NO_PROXY: without a list of our own the desktop's proxy setting applies.
    webkit_website_data_manager_set_network_proxy_settings(
        manager, WEBKIT_NETWORK_PROXY_MODE_DEFAULT, nullptr);
  } else {
    auto socks = list.byScheme.find("socks");
    std::string fallback = socks == list.byScheme.end() ? "" : "socks://" + socks->second;
    // GLib's "socks://" tries SOCKS5, then 4a, then 4; without a socks entry the other
    // schemes go direct.
    WebKitNetworkProxySettings* settings =
        webkit_network_proxy_settings_new(fallback.empty() ? nullptr : fallback.c_str(), nullptr);
    for (const char* scheme : {"http", "https", "ftp"}) {
      if (list.byScheme.count(scheme)) {
        std::string uri = "http://" + list.byScheme.at(scheme);
        webkit_network_proxy_settings_add_proxy_for_scheme(settings, scheme, uri.c_str());
      }
    }
    webkit_website_data_manager_set_network_proxy_settings(
        manager, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
    webkit_network_proxy_settings_free(settings);
  }
  Stored() = std::move(list);
}

const ProxyList& CurrentProxy() {
  return Stored();
}

}  // namespace kivo::gtk
