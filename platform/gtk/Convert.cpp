// GB18030 <-> UTF-8 through GLib's iconv, one step at a time, so that a bad byte costs one
// replacement character and never the whole text (g_convert gives up on the first one, or
// silently drops a cut-off tail when asked for bytes_read).
#include "platform/gtk/Convert.h"

#include <glib.h>

#include <cerrno>

namespace kivo::gtk {
namespace {

std::string Recode(const std::string& in, const char* to, const char* from,
                   const std::string& replacement) {
  if (in.empty()) return {};
  GIConv cd = g_iconv_open(to, from);
  if (cd == reinterpret_cast<GIConv>(-1)) return {};

  std::string out;
  out.reserve(in.size() * 2);
  char buffer[4096];
  gchar* inPtr = const_cast<gchar*>(in.data());
  gsize inLeft = in.size();
  while (inLeft > 0) {
    gchar* outPtr = buffer;
    gsize outLeft = sizeof buffer;
    gsize rc = g_iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    if (rc != static_cast<gsize>(-1)) continue;
    if (errno == E2BIG) continue;
    if (errno == EILSEQ) {
      // Skip one byte only: the byte after a bad lead byte may start a good character.
      out += replacement;
      ++inPtr;
      --inLeft;
      g_iconv(cd, nullptr, nullptr, nullptr, nullptr);
      continue;
    }
    // EINVAL: the text ends inside a character.
    out += replacement;
    break;
  }
  gchar* outPtr = buffer;
  gsize outLeft = sizeof buffer;
  g_iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  out.append(buffer, static_cast<size_t>(outPtr - buffer));
  g_iconv_close(cd);
  return out;
}

}  // namespace

std::string ToUtf8(const std::string& gb18030) {
  return Recode(gb18030, "UTF-8", "GB18030", "\xEF\xBF\xBD");
}

std::string FromUtf8(const std::string& utf8) {
  return Recode(utf8, "GB18030", "UTF-8", "?");
}

}  // namespace kivo::gtk
