// The edge between GTK's and WebKit's C callbacks and our code: nothing may unwind into them.
#pragma once

#include <functional>

namespace kivo::gtk {

// Runs an event handler so that no exception reaches GTK or WebKit; one line on standard
// error says what failed.
void Guarded(const char* what, const std::function<void()>& handler);

}  // namespace kivo::gtk
