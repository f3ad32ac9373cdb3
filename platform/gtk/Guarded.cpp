// Callbacks that end in a line on standard error instead of unwinding into C.
#include "platform/gtk/Guarded.h"

#include <cstdio>
#include <exception>

namespace kivo::gtk {

void Guarded(const char* what, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kivo: %s: %s\n", what, e.what());
  } catch (...) {
    std::fprintf(stderr, "kivo: %s: unknown failure\n", what);
  }
}

}  // namespace kivo::gtk
