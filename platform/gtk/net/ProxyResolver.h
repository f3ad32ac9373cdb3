// The proxy GLib's default resolver (the one WebKit's pages follow) gives for an address, in
// the form curl takes.
#pragma once

#include <optional>
#include <string>

namespace kivo::gtk {

// The proxy URI curl takes for one answer of GLib's proxy resolver: "" for "direct://",
// the same URI for http and https proxies, SOCKS with the host name resolved by the proxy
// as GLib does it; std::nullopt for a kind curl cannot use.
std::optional<std::string> CurlProxyFor(const std::string& resolverAnswer);

// The first of the resolver's answers for address that curl can use; "" for none or direct.
std::string ResolverProxy(const std::string& address);

}  // namespace kivo::gtk
