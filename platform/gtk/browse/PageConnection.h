// What the page a view has just taken in came over: its address and host, and the server's
// certificate with what was wrong with it (WebKit's TLS information of the main resource).
#pragma once

#include <webkit2/webkit2.h>

#include "platform/BrowseBoxes.h"

namespace kivo::gtk {

// UTF-8 texts. ownPage: the page is one of the box's own, which vouches for nothing.
PageConnection ReadConnection(WebKitWebView* view, bool ownPage);

}  // namespace kivo::gtk
