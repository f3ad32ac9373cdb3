// The shared web context, on the program's own web profile.
#include "platform/gtk/system/WebContext.h"

#include "platform/gtk/system/Spelling.h"
#include "platform/gtk/system/WebProfile.h"

namespace kivo::gtk {

WebKitWebContext* SharedWebContext() {
  static WebKitWebContext* context = [] {
    WebKitWebContext* made = webkit_web_context_new_with_website_data_manager(WebProfileData());
    EnableSpelling(made);
    return made;
  }();
  return context;
}

}  // namespace kivo::gtk
