// Where the program keeps its files, how it hands an address to the desktop's browser, and
// whether WebKit confines its web processes.
#include "platform/gtk/system/Desktop.h"

#include <fcntl.h>
#include <giomm/appinfo.h>
#include <glib.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <memory>

#include "platform/gtk/system/Language.h"
#include "platform/gtk/system/WebContext.h"

namespace kivo::gtk {
namespace {

// Asks without creating anything, so a killed program leaves nothing behind; the effective
// ids count (as for the writes), and a read-only mount and ACLs answer too. Root passes every
// access check, so a folder that grants writing to nobody (/proc, a sealed system folder) is
// taken as not meant to be written.
bool CanCreateFilesIn(const std::string& folder) {
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
  return faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::string ConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/kivo-browser";
  const char* home = std::getenv("HOME");
  std::string base;
  if (home && home[0] == '/') {
    base = home;
  } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
    base = pw->pw_dir;
  } else {
    base = g_get_tmp_dir();
  }
  return base + "/.config/kivo-browser";
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The system's own folders (an installed copy in /usr/bin or /usr/local/bin) belong to the
// package manager, even where root may write them: settings go to the user's folder.
bool IsSystemFolder(const std::string& folder) {
  for (const char* root : {"/usr", "/bin", "/sbin", "/lib", "/etc"}) {
    const std::string r = root;
    if (folder == r || folder.rfind(r + "/", 0) == 0) return true;
  }
  return false;
}

}  // namespace

std::string RunDirectoryFor(const std::string& executableFolder) {
  std::string folder = WithoutTrailingSlash(executableFolder);
  if (!folder.empty() && !IsSystemFolder(folder) && CanCreateFilesIn(folder)) return folder;
  std::string config = ConfigFolder();
  g_mkdir_with_parents(config.c_str(), 0700);
  return config;
}

std::string RunDirectory() {
  // Decided once per run: every file of the run then lives in the same folder.
  static const std::string chosen = [] {
    std::unique_ptr<gchar, decltype(&g_free)> exe(g_file_read_link("/proc/self/exe", nullptr),
                                                  g_free);
    std::string folder;
    if (exe) {
      std::unique_ptr<gchar, decltype(&g_free)> dir(g_path_get_dirname(exe.get()), g_free);
      folder = dir.get();
    }
    return RunDirectoryFor(folder);
  }();
  return chosen;
}

std::string LocalFileAddress(const std::string& path) {
  if (path.empty()) return "";
  std::unique_ptr<gchar, decltype(&g_free)> absolute(g_canonicalize_filename(path.c_str(), nullptr),
                                                     g_free);
  if (!g_file_test(absolute.get(), G_FILE_TEST_IS_REGULAR)) return "";
  std::unique_ptr<gchar, decltype(&g_free)> uri(g_filename_to_uri(absolute.get(), nullptr, nullptr),
                                                g_free);
  return uri ? uri.get() : "";
}

bool OpenInDefaultBrowser(const std::string& address) {
  if (address.empty()) return false;
  try {
    // GIO starts the handler with the address as one argument: no shell sees it.
    auto context = Gio::AppLaunchContext::create();
    GiveBackUserLanguage(*context.get());
    return Gio::AppInfo::launch_default_for_uri(address, context);
  } catch (...) {
    return false;
  }
}

void ConfigureSandbox() {
  // Measured with WebKitGTK 2.50 (4.1): the sandbox is off unless turned on, and a root
  // process starts its web processes without WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS.
  if (geteuid() != 0) {
    webkit_web_context_set_sandbox_enabled(SharedWebContext(), TRUE);
  }
}

}  // namespace kivo::gtk
