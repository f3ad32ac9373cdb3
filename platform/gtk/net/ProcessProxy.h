// The one process-wide proxy, shared by every browse box and by the HTTP GET.
#pragma once

#include <string>

#include "platform/gtk/net/ProxyList.h"

namespace kivo::gtk {

// Parses the list text, applies it to WebKit's network session (existing and later views)
// and keeps it for HttpGet. An empty or unusable list installs no proxy.
void SetProcessProxy(const std::string& listText);
const ProxyList& CurrentProxy();

}  // namespace kivo::gtk
