// The language of the texts that GTK and WebKit bring (menus, dialogs, the file chooser, the
// print dialog): Simplified Chinese, whatever the user's locale.
#pragma once

#include <giomm/applaunchcontext.h>

namespace kivo::gtk {

// Before the toolkit starts: takes the user's locale, then asks gettext for the zh_CN
// translations that Debian ships with GTK and WebKit. Children (the web processes) inherit it.
void ChooseChineseTranslations();

// Programs the browser hands something to (the default browser) get the user's own language
// and locale back, not the choice above.
void GiveBackUserLanguage(Gio::AppLaunchContext& context);

}  // namespace kivo::gtk
