// Blocking HTTP GET for site icons and the update check.
#pragma once

#include <string>

#include "platform/gtk/ProxyList.h"

namespace kivo::gtk {

struct HttpLimits {
  long connectTimeoutMs = 5000;
  // Within 10 s with room for the handler around it, so a title event whose icon never
  // comes holds the window at most 10 s.
  long totalTimeoutMs = 9950;
  long maxRedirects = 5;
  size_t maxBodyBytes = 1 << 20;
};

// The body bytes of the final answer, whatever its status (an error page is a body too), or
// empty on any failure: refused, time-out, an address that is not http or https, more
// redirects than allowed, a body over the cap. Goes through the proxy for its scheme.
std::string HttpGet(const std::string& address, const ProxyList& proxy,
                    const HttpLimits& limits = {});

// Loads libcurl now (safe from any thread): the first GET then does not wait for it.
void PrepareHttp();

}  // namespace kivo::gtk
