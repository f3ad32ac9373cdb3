// The shared web context.
#include "platform/gtk/WebContext.h"

namespace kivo::gtk {

WebKitWebContext* SharedWebContext() {
  return webkit_web_context_get_default();
}

}  // namespace kivo::gtk
