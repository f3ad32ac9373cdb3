// Site icons: whatever image bytes a site sends, as one 16x16 picture for the tab strip.
#include "platform/gtk/SiteIcon.h"

#include <gdkmm/pixbufloader.h>

#include <cstdint>
#include <cstdlib>

namespace kivo::gtk {
namespace {

// gdk-pixbuf accepts a PNG cut off inside its image data and shows the rows it got; a PNG
// without its end chunk is a broken download, not an icon.
bool IsCutPng(const std::string& bytes) {
  return bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && bytes.find("IEND") == std::string::npos;
}

uint32_t Le16(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8;
}
uint32_t Be32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24 |
         static_cast<uint8_t>(b[at + 1]) << 16 | static_cast<uint8_t>(b[at + 2]) << 8 |
         static_cast<uint8_t>(b[at + 3]);
}
int64_t Le32(const std::string& b, size_t at) {
  return static_cast<int32_t>(Le16(b, at) | Le16(b, at + 2) << 16);
}

// Some decoders take the size an image claims at its word and allocate all of it before
// scaling (a 68-byte GIF can claim 43690 x 43690); no icon is larger than this.
constexpr int64_t kLargestSide = 4096;

bool ClaimsHugeSize(const std::string& b) {
  int64_t w = 0, h = 0;
  if (b.size() >= 10 && (b.compare(0, 6, "GIF87a") == 0 || b.compare(0, 6, "GIF89a") == 0)) {
    w = Le16(b, 6);
    h = Le16(b, 8);
  } else if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
    w = Be32(b, 16);
    h = Be32(b, 20);
  } else if (b.size() >= 26 && b.compare(0, 2, "BM") == 0) {
    w = Le32(b, 18);
    h = Le32(b, 22);
  }
  return std::abs(w) > kLargestSide || std::abs(h) > kLargestSide;
}

}  // namespace

Glib::RefPtr<Gdk::Pixbuf> DecodeIcon16(const std::string& bytes) {
  if (bytes.empty() || IsCutPng(bytes) || ClaimsHugeSize(bytes)) return {};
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
