// The proxy GLib's default resolver (the one WebKit's pages follow) gives for an address, in
// the form of the command line's proxy list (ProxyList::UriFor).
#pragma once

#include <optional>
#include <string>

namespace kivo::gtk {

// The proxy URI in the proxy list's form for one answer of GLib's proxy resolver: "" for
// "direct://", the same URI for http and https proxies, SOCKS with the host name resolved by
// the proxy as GLib does it ("socks5h://"); std::nullopt for a kind the list has no form for.
std::optional<std::string> CurlProxyFor(const std::string& resolverAnswer);

// The first of the resolver's answers for address that has such a form; "" for none or direct.
std::string ResolverProxy(const std::string& address);

}  // namespace kivo::gtk
