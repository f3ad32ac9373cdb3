// Blocking HTTP GET for site icons and the update check.
#pragma once

#include <string>

#include "platform/gtk/net/ProxyList.h"

namespace kivo::gtk {

struct HttpLimits {
  long connectTimeoutMs = 5000;
  // Within 10 s with room for the handler around it, so a title event whose icon never
  // comes holds the window at most 10 s.
  long totalTimeoutMs = 9950;
  long maxRedirects = 5;
  size_t maxBodyBytes = 1 << 20;
  // A host (or proxy) that could not be connected to is not tried again for this long, so a
  // host that does not answer freezes the window once, not at every title event.
  long unreachableMemoryMs = 60000;
};

// The body bytes of the final answer, whatever its status (an error page is a body too), or
// empty on any failure: refused, time-out, an address that is not http or https, more
// redirects than allowed, a body over the cap, a host or proxy that failed to connect within
// the memory above. Goes through the proxy list's proxy for its scheme; with an empty list,
// through what GLib's default proxy resolver (the one WebKit's pages follow) answers for the
// address.
//
// "Failed to connect" means no TCP connection to the host (or the proxy) came about: its name
// was not resolved, it refused, it was unreachable, or the time ran out before it answered.
// An answer of any status, a time-out after connecting, a TLS or proxy-tunnel failure count
// as connected. A GET that succeeds clears its host.
std::string HttpGet(const std::string& address, const ProxyList& proxy,
                    const HttpLimits& limits = {});

// A page load found that the host (or the proxy a GET for address goes through) could not be
// connected to: the GETs that follow, such as the failed page's site icon, fail at once for the
// memory above instead of freezing the window again.
void RememberUnreachable(const std::string& address, const ProxyList& proxy,
                         const HttpLimits& limits = {});

// A page load reached the host (or its proxy): it is asked again at once.
void ForgetUnreachable(const std::string& address, const ProxyList& proxy);

}  // namespace kivo::gtk
