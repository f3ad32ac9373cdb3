// A page's zoom, in the percent the handlers speak of.
#pragma once

#include <webkit2/webkit2.h>

namespace kivo::gtk {

int ZoomPercent(WebKitWebView* view);
void SetZoomPercent(WebKitWebView* view, int percent);

}  // namespace kivo::gtk
