// What a page's view tells besides its loads and titles: a new page committed, links clicked
// for a new tab, Ctrl and the wheel, and its own full screen.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>

#include "platform/Platform.h"

namespace kivo::gtk {

struct PageInput {
  // Raises one of the box's events; answers whether the handler consumed the input.
  std::function<bool(Event event, const EventArgs& args, bool later)> raise;
  // The page asked to cover the screen (true) or to leave it (false).
  std::function<void(bool on)> fullscreen;
};

// Lives as long as the view.
void ConnectPageInput(WebKitWebView* view, PageInput input);

}  // namespace kivo::gtk
