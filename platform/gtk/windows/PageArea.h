// The page area of a window: its one stack of browse boxes, each box named like the one the
// window description gives, and the events each box raises.
#pragma once

#include <memory>
#include <string>

#include "platform/gtk/windows/Control.h"

namespace kivo::gtk {

// A new browse box in the window's one stack of browse boxes, named like its template; box,
// when given, is the one made for it beforehand.
Control& AddBrowseBox(WindowInstance& window, const std::string& name,
                      std::unique_ptr<BrowseBox> box = nullptr);

// Whether key, pressed in the window, goes to one of its pages before the key table: the focus
// is in that page, and the page can take keys (no dialog of its page waits for the user, its
// script held meanwhile).
bool PageHasKeyFirst(WindowInstance& window, const GdkEventKey& key);

}  // namespace kivo::gtk
