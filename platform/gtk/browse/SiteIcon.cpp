// Site icons: whatever image bytes a site sends, as one 16x16 picture for the tab strip.
#include "platform/gtk/browse/SiteIcon.h"

#include <gdkmm/pixbufloader.h>

#include <string_view>

namespace kivo::gtk {
namespace {

// The decoder for the kinds of picture sites use as icons, by their first bytes; "" for any
// other body. Decoders of other kinds never see what a site sends: some of them allocate and
// fill what a tiny header claims (an 82-byte TGA took 20 s).
const char* IconKind(const std::string& b) {
  if (b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return "png";
  if (b.compare(0, 6, "GIF87a") == 0 || b.compare(0, 6, "GIF89a") == 0) return "gif";
  if (b.compare(0, 3, "\xff\xd8\xff") == 0) return "jpeg";
  if (b.compare(0, 2, "BM") == 0) return "bmp";
  if (b.compare(0, 4, std::string("\0\0\1\0", 4)) == 0 ||
      b.compare(0, 4, std::string("\0\0\2\0", 4)) == 0)
    return "ico";  // icons and cursors
  if (b.substr(0, 4096).find("<svg") != std::string::npos) return "svg";
  return "";
}

// No icon is larger than this; a decoder told of a larger size is told to stop before it
// allocates (a 68-byte GIF can claim 43690 x 43690).
constexpr int kLargestSide = 4096;

}  // namespace

Glib::RefPtr<Gdk::Pixbuf> DecodeIcon16(const std::string& bytes) {
  const std::string_view kind = IconKind(bytes);
  if (kind.empty()) return {};
  // gdk-pixbuf accepts a PNG cut off inside its image data and shows the rows it got; a PNG
  // without its end chunk is a broken download, not an icon.
  if (kind == "png" && bytes.find("IEND") == std::string::npos) return {};
  try {
    auto loader = Gdk::PixbufLoader::create(std::string(kind));
    const bool drawn = kind == "svg";  // drawn at any size for free
    loader->signal_size_prepared().connect([&loader, drawn](int width, int height) {
      if (!drawn && (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide))
        loader->set_size(0, 0);  // the decoders' sign to allocate nothing more
      else if (width != 16 || height != 16)
        loader->set_size(16, 16);  // straight at 16x16: a big JPEG never fills memory first
    });
    try {
      loader->write(reinterpret_cast<const guint8*>(bytes.data()), bytes.size());
      loader->close();
    } catch (const Glib::Error&) {
      try {
        loader->close();
      } catch (...) {
      }
      return {};
    }
    Glib::RefPtr<Gdk::Pixbuf> picture = loader->get_pixbuf();
    if (!picture) return {};
    if (picture->get_width() == 16 && picture->get_height() == 16) return picture;
    return picture->scale_simple(16, 16, Gdk::INTERP_BILINEAR);
  } catch (...) {
    return {};
  }
}

}  // namespace kivo::gtk
