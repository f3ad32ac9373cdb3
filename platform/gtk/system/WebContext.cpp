// The shared web context, on the program's own web profile.
#include "platform/gtk/system/WebContext.h"

#include "platform/gtk/system/WebProfile.h"

namespace kivo::gtk {

WebKitWebContext* SharedWebContext() {
  // Spelling is turned on at the first input on a page (SpellingNeeded).
  static WebKitWebContext* context =
      webkit_web_context_new_with_website_data_manager(WebProfileData());
  return context;
}

}  // namespace kivo::gtk
