// Site icons: whatever image bytes a site sends, as one 16x16 picture for the tab strip.
#include "platform/gtk/SiteIcon.h"

#include <gdkmm/pixbufloader.h>

namespace kivo::gtk {
namespace {

// gdk-pixbuf accepts a PNG cut off inside its image data and shows the rows it got; a PNG
// without its end chunk is a broken download, not an icon.
bool IsCutPng(const std::string& bytes) {
  return bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && bytes.find("IEND") == std::string::npos;
}

}  // namespace

Glib::RefPtr<Gdk::Pixbuf> DecodeIcon16(const std::string& bytes) {
  if (bytes.empty() || IsCutPng(bytes)) return {};
  try {
    auto loader = Gdk::PixbufLoader::create();
    // Decoding straight at 16x16 keeps a huge SVG or JPEG from filling memory first.
    loader->signal_size_prepared().connect([&loader](int width, int height) {
      if (width != 16 || height != 16) loader->set_size(16, 16);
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
