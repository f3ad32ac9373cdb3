// Site icons: real image bytes of each kind, and bytes that are no image.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "platform/gtk/SiteIcon.h"

namespace kivo::gtk {
namespace {

// A square picture, red on the left half and blue on the right, encoded by gdk-pixbuf itself.
std::string Encoded(const char* type, int size) {
  auto picture = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, size, size);
  picture->fill(0x0000ffff);
  auto left = Gdk::Pixbuf::create_subpixbuf(picture, 0, 0, size / 2, size);
  left->fill(0xff0000ff);
  gchar* buffer = nullptr;
  gsize length = 0;
  picture->save_to_buffer(buffer, length, type);
  std::string bytes(buffer, length);
  g_free(buffer);
  return bytes;
}

const std::string kSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'>"
    "<rect x='0' y='0' width='32' height='64' fill='#ff0000'/>"
    "<rect x='32' y='0' width='32' height='64' fill='#0000ff'/></svg>";

struct Rgb {
  int r, g, b;
};

Rgb PixelAt(const Glib::RefPtr<Gdk::Pixbuf>& p, int x, int y) {
  const guint8* px = p->get_pixels() + y * p->get_rowstride() + x * p->get_n_channels();
  return {px[0], px[1], px[2]};
}

// The bytes are made in the test itself: gtkmm is not set up while cases are registered.
struct ImageCase {
  const char* name;
  std::function<std::string()> bytes;
};

class DecodeIconTest : public testing::TestWithParam<ImageCase> {};

TEST_P(DecodeIconTest, ImageBecomesSixteenBySixteenWithItsColours) {
  Glib::RefPtr<Gdk::Pixbuf> icon = DecodeIcon16(GetParam().bytes());
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->get_width(), 16);
  EXPECT_EQ(icon->get_height(), 16);
  Rgb left = PixelAt(icon, 3, 8), right = PixelAt(icon, 12, 8);
  EXPECT_GT(left.r, 200);
  EXPECT_LT(left.b, 60);
  EXPECT_GT(right.b, 200);
  EXPECT_LT(right.r, 60);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DecodeIconTest,
                         testing::Values(ImageCase{"Png32", [] { return Encoded("png", 32); }},
                                         ImageCase{"Png16", [] { return Encoded("png", 16); }},
                                         ImageCase{"Ico", [] { return Encoded("ico", 32); }},
                                         ImageCase{"Bmp", [] { return Encoded("bmp", 48); }},
                                         ImageCase{"Jpeg", [] { return Encoded("jpeg", 64); }},
                                         ImageCase{"Svg", [] { return kSvg; }}),
                         [](const testing::TestParamInfo<ImageCase>& info) {
                           return std::string(info.param.name);
                         });

std::string Random(size_t n) {
  std::mt19937 random(42);
  std::string out;
  for (size_t i = 0; i < n; ++i) out += static_cast<char>(random());
  return out;
}

class NoIconTest : public testing::TestWithParam<ImageCase> {};

TEST_P(NoIconTest, GivesNoPicture) {
  EXPECT_FALSE(DecodeIcon16(GetParam().bytes()));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NoIconTest,
    testing::Values(ImageCase{"Empty", [] { return std::string(); }},
                    ImageCase{"Random300", [] { return Random(300); }},
                    ImageCase{"Random10k", [] { return Random(10000); }},
                    ImageCase{"HtmlErrorPage",
                              [] {
                                return std::string(
                                    "<html><head><title>404 Not Found</title></head>"
                                    "<body><h1>Not Found</h1></body></html>");
                              }},
                    ImageCase{"PngCutInHeader", [] { return Encoded("png", 32).substr(0, 20); }},
                    ImageCase{"PngCutInImageData",
                              [] {
                                std::string png = Encoded("png", 32);
                                return png.substr(0, png.size() - 20);
                              }},
                    ImageCase{"PngSignatureOnly", [] { return std::string("\x89PNG\r\n\x1a\n"); }}),
    [](const testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kivo::gtk
