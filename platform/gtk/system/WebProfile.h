// The web profile: one website data manager for every run of the program, whatever its
// executable is called or wherever it lies. Site data (cookies, local storage, IndexedDB,
// service workers, HSTS) lives under $XDG_DATA_HOME/kivo-browser, the cache under
// $XDG_CACHE_HOME/kivo-browser.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace kivo::gtk {

struct ProfileFolders {
  std::string data;
  std::string cache;
};

// The two folders, created (mode 0700) on first use.
const ProfileFolders& WebProfileFolders();

// Made on first use; lives as long as the process. Cookies persist in SQLite; cookies of a
// site other than the page's own are refused.
WebKitWebsiteDataManager* WebProfileData();

// Clears cookies, cache and site data of every site; done runs once WebKit has finished, on
// the GUI thread, with whether it worked.
void ClearWebProfile(std::function<void(bool cleared)> done);

}  // namespace kivo::gtk
