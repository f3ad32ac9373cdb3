/*
 * Looks a path up afresh on each call; only the candidate beside the executable is tested, the
 * other two are returned unchecked.
 */
#include "platform/gtk/system/ProgramFiles.h"

namespace kivo::gtk {

std::string ProgramFile(const char* variable, const char* besideName, GFileTest test,
                        const char* installed) {
  if (const char* chosen = g_getenv(variable)) return chosen;
  // The link names the executable itself, whatever the working folder.
  if (gchar* exe = g_file_read_link("/proc/self/exe", nullptr)) {
    gchar* dir = g_path_get_dirname(exe);
    std::string own = std::string(dir) + "/" + besideName;
    g_free(dir);
    g_free(exe);
    if (g_file_test(own.c_str(), test)) return own;
  }
  return installed;
}

}  // namespace kivo::gtk
