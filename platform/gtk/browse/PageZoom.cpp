// WebKit's zoom level is a factor: the whole page (text and pictures) grows with it.
#include "platform/gtk/browse/PageZoom.h"

#include <cmath>

namespace kivo::gtk {

int ZoomPercent(WebKitWebView* view) {
  return static_cast<int>(std::lround(webkit_web_view_get_zoom_level(view) * 100.0));
}

void SetZoomPercent(WebKitWebView* view, int percent) {
  webkit_web_view_set_zoom_level(view, percent / 100.0);
}

}  // namespace kivo::gtk
