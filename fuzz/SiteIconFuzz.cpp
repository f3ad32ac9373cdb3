// A site's icon is whatever body a server sends. Decoding it gives no picture or one 16x16
// picture whose pixels can all be read, and never throws; a PNG cut before its end chunk
// gives none.
// Input: the body.
#include <gdkmm/wrap_init.h>
#include <glibmm/init.h>

#include "fuzz/FuzzInput.h"
#include "platform/gtk/browse/SiteIcon.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Glib::init();
  Gdk::wrap_init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  Glib::RefPtr<Gdk::Pixbuf> icon = kivo::gtk::DecodeIcon16(body);
  if (body.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && body.find("IEND") == std::string::npos)
    FUZZ_CHECK(!icon);
  if (!icon) return 0;
  FUZZ_CHECK(icon->get_width() == 16 && icon->get_height() == 16);
  FUZZ_CHECK(icon->get_colorspace() == Gdk::COLORSPACE_RGB && icon->get_bits_per_sample() == 8);
  const int channels = icon->get_n_channels();
  FUZZ_CHECK(channels == (icon->get_has_alpha() ? 4 : 3));
  const int stride = icon->get_rowstride();
  FUZZ_CHECK(stride >= 16 * channels);
  // Every pixel is read, so a picture shorter than it claims shows up under the sanitizer.
  const guint8* pixels = icon->get_pixels();
  unsigned sum = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16 * channels; ++x) sum += pixels[y * stride + x];
  volatile unsigned keep = sum;
  (void)keep;
  return 0;
}
