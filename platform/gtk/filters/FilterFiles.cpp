// The converted filters' files and the checksums beside them and beside the compiled ones.
#include "platform/gtk/filters/FilterFiles.h"

#include <glib.h>

#include <algorithm>
#include <cstring>

namespace kivo::gtk {

namespace {

// Lists a folder's filters and reads, makes or keeps their checksums, so that a caller can compare
// FilterChecksum with StoredChecksum; a file that cannot be read gives the empty text, like a
// missing checksum.
std::string ReadSmall(const std::string& path) {
  gchar* text = nullptr;
  if (!g_file_get_contents(path.c_str(), &text, nullptr, nullptr)) return "";
  std::string out = text;
  g_free(text);
  // When the text is all blanks, npos + 1 wraps to 0 and everything is erased, so a blank file
  // counts as no checksum.
  out.erase(out.find_last_not_of(" \r\n") + 1);
  return out;
}

}  // namespace

std::vector<std::string> FilterIds(const std::string& folder) {
  std::vector<std::string> ids;
  if (GDir* dir = g_dir_open(folder.c_str(), 0, nullptr)) {
    // "ads.json" has 8 characters; less 5 leaves "ads".
    while (const char* name = g_dir_read_name(dir))
      if (g_str_has_suffix(name, ".json")) ids.emplace_back(name, std::strlen(name) - 5);
    g_dir_close(dir);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::string FilterChecksum(const std::string& folder, const std::string& id) {
  std::string sum = ReadSmall(folder + "/" + id + ".checksum");
  if (!sum.empty()) return sum;
  gchar* text = nullptr;
  gsize length = 0;
  if (!g_file_get_contents((folder + "/" + id + ".json").c_str(), &text, &length, nullptr))
    return "";
  gchar* made =
      g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(text), length);
  sum = made;
  g_free(made);
  g_free(text);
  return sum;
}

std::string StoredChecksum(const std::string& store, const std::string& id) {
  return ReadSmall(store + "/" + id + ".checksum");
}

bool KeepChecksum(const std::string& store, const std::string& id, const std::string& checksum) {
  // The new text is renamed into place, so a reader finds the old checksum or the new one, not
  // half of one.
  return g_file_set_contents((store + "/" + id + ".checksum").c_str(), checksum.c_str(), -1,
                             nullptr) != FALSE;
}

}  // namespace kivo::gtk
