// The web profile's folders, its data manager and clearing it.
#include "platform/gtk/system/WebProfile.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <memory>

#include <cstdio>

namespace kivo::gtk {
namespace {

// A folder of the user's own: what it holds signs them in to their sites.
std::string PrivateFolder(const char* base) {
  std::string folder = std::string(base) + "/kivo-browser";
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0)
    std::fprintf(stderr, "kivo: cannot create %s\n", folder.c_str());
  g_chmod(folder.c_str(), 0700);
  return folder;
}

}  // namespace

const ProfileFolders& WebProfileFolders() {
  // GLib's user folders follow XDG_DATA_HOME and XDG_CACHE_HOME, and default to
  // ~/.local/share and ~/.cache.
  static const ProfileFolders folders{PrivateFolder(g_get_user_data_dir()),
                                      PrivateFolder(g_get_user_cache_dir())};
  return folders;
}

WebKitWebsiteDataManager* WebProfileData() {
  static WebKitWebsiteDataManager* manager = [] {
    const ProfileFolders& folders = WebProfileFolders();
    // WebKit keeps HSTS beside the cache unless told: it is site data, kept with the rest.
    const std::string hsts = folders.data + "/hsts";
    auto* m = webkit_website_data_manager_new("base-data-directory", folders.data.c_str(),
                                              "base-cache-directory", folders.cache.c_str(),
                                              "hsts-cache-directory", hsts.c_str(), nullptr);
    WebKitCookieManager* cookies = webkit_website_data_manager_get_cookie_manager(m);
    const std::string file = folders.data + "/cookies.sqlite";
    webkit_cookie_manager_set_persistent_storage(cookies, file.c_str(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    webkit_cookie_manager_set_accept_policy(cookies, WEBKIT_COOKIE_POLICY_ACCEPT_NO_THIRD_PARTY);
    return m;
  }();
  return manager;
}

void ClearWebProfile(std::function<void(bool cleared)> done) {
  auto* held = new std::function<void(bool)>(std::move(done));
  // A time span of 0 clears what was stored at any time.
  webkit_website_data_manager_clear(
      WebProfileData(), WEBKIT_WEBSITE_DATA_ALL, 0, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::function<void(bool)>> callback(
            static_cast<std::function<void(bool)>*>(data));
        GError* error = nullptr;
        const bool cleared = webkit_website_data_manager_clear_finish(
            WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error);
        if (error) {
          std::fprintf(stderr, "kivo: clearing browsing data: %s\n", error->message);
          g_error_free(error);
        }
        try {
          if (*callback) (*callback)(cleared);
        } catch (...) {
          std::fprintf(stderr, "kivo: clearing browsing data: its handler failed\n");
        }
      },
      held);
}

}  // namespace kivo::gtk
