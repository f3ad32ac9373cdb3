// The proxy GLib's default resolver (the one WebKit's pages follow) gives for an address, in
// the form of the command line's proxy list.
#include "platform/gtk/net/ProxyResolver.h"

#include <gio/gio.h>

#include "platform/gtk/net/ProxyList.h"

namespace kivo::gtk {

std::optional<std::string> CurlProxyFor(const std::string& resolverAnswer) {
  size_t sep = resolverAnswer.find("://");
  if (sep == std::string::npos) return std::nullopt;
  const std::string scheme = AsciiLower(resolverAnswer.substr(0, sep));
  const std::string rest = resolverAnswer.substr(sep + 3);
  if (scheme == "direct") return std::string();
  if (rest.empty()) return std::nullopt;
  if (scheme == "http" || scheme == "https") return scheme + "://" + rest;
  // GLib's SOCKS5 and SOCKS4a send the host name; its "socks" tries 5 first.
  if (scheme == "socks" || scheme == "socks5") return "socks5h://" + rest;
  if (scheme == "socks4a" || scheme == "socks4") return scheme + "://" + rest;
  return std::nullopt;
}

// What the desktop's proxy setting says for this address, as WebKit's pages see it.
std::string ResolverProxy(const std::string& address) {
  GError* error = nullptr;
  gchar** answers =
      g_proxy_resolver_lookup(g_proxy_resolver_get_default(), address.c_str(), nullptr, &error);
  if (!answers) {
    g_clear_error(&error);
    return "";
  }
  std::string chosen;
  for (gchar** a = answers; *a; ++a) {
    if (std::optional<std::string> uri = CurlProxyFor(*a)) {
      chosen = *uri;
      break;
    }
  }
  g_strfreev(answers);
  return chosen;
}

}  // namespace kivo::gtk
