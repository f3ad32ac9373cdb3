// Site icons: real image bytes of each kind, and bytes that are no image.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>

#include "platform/gtk/browse/SiteIcon.h"

namespace kivo::gtk {
namespace {

// A square picture, red on the left half and blue on the right, encoded by gdk-pixbuf itself.
std::string Encoded(const char* type, int size) {
  auto picture = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, size, size);
  // The fill value is red, green, blue, alpha from the high byte down: opaque blue here, opaque
  // red below.
  picture->fill(0x0000ffff);
  // A sub-pixbuf shares its parent's pixels, so filling it paints the left half of the picture
  // itself.
  auto left = Gdk::Pixbuf::create_subpixbuf(picture, 0, 0, size / 2, size);
  left->fill(0xff0000ff);
  gchar* buffer = nullptr;
  gsize length = 0;
  picture->save_to_buffer(buffer, length, type);
  // Built with the length, because encoded images contain zero bytes. The string is a copy, so
  // GLib's buffer can be freed right after.
  std::string bytes(buffer, length);
  g_free(buffer);
  return bytes;
}

// Drawn with the same red and blue halves as Encoded, so one set of colour checks serves both.
const std::string kSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'>"
    "<rect x='0' y='0' width='32' height='64' fill='#ff0000'/>"
    "<rect x='32' y='0' width='32' height='64' fill='#0000ff'/></svg>";

struct Rgb {
  int r, g, b;
};

Rgb PixelAt(const Glib::RefPtr<Gdk::Pixbuf>& p, int x, int y) {
  // Rows may be padded, so a row is found by the stride and not by width times channels. With a
  // stride of 64 and 4 channels, pixel (12, 8) starts at 8 * 64 + 12 * 4 = 560.
  const guint8* px = p->get_pixels() + y * p->get_rowstride() + x * p->get_n_channels();
  return {px[0], px[1], px[2]};
}

// The bytes are made in the test itself: gtkmm is not set up while cases are registered.
struct ImageCase {
  // Also becomes the suffix of the test's name, so it must be unique in its suite and hold only
  // letters, digits or underscores.
  const char* name;
  std::function<std::string()> bytes;
};

class DecodeIconTest : public testing::TestWithParam<ImageCase> {};

TEST_P(DecodeIconTest, ImageBecomesSixteenBySixteenWithItsColours) {
  Glib::RefPtr<Gdk::Pixbuf> icon = DecodeIcon16(GetParam().bytes());
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->get_width(), 16);
  EXPECT_EQ(icon->get_height(), 16);
  // Both samples lie well inside their halves, columns 0 to 7 and 8 to 15, away from the edge
  // where scaling blends the colours. The wide limits leave room for JPEG loss.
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
                                         ImageCase{"Svg", [] { return kSvg; }},
                                         ImageCase{"SvgClaimingHugeSize",
                                                   [] {
                                                     std::string svg = kSvg;
                                                     const std::string size =
                                                         "width='64' height='64'";
                                                     // The search text occurs only in the root element,
                                                     // as the rectangles are 32 wide. The viewBox keeps
                                                     // the drawing's coordinates at 64 x 64; without it
                                                     // the two halves would shrink into a corner of the
                                                     // claimed area and the colour checks would fail.
                                                     svg.replace(svg.find(size), size.size(),
                                                                 "width='99999' height='99999' "
                                                                 "viewBox='0 0 64 64'");
                                                     return svg;
                                                   }}),
                         [](const testing::TestParamInfo<ImageCase>& p) {
                           return std::string(p.param.name);
                         });

std::string Random(size_t n) {
  // The fixed seed gives the same bytes on each run, so a failure can be repeated. The 300 bytes
  // of one case are the start of the 10000 of the other.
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
                                // The closing IEND chunk takes 12 of the 20 bytes removed; the
                                // other 8 come off the chunk before it. The header stays whole, so
                                // a decoder learns the size and fails only later.
                                return png.substr(0, png.size() - 20);
                              }},
                    ImageCase{"PngSignatureOnly", [] { return std::string("\x89PNG\r\n\x1a\n"); }}),
    [](const testing::TestParamInfo<ImageCase>& p) { return std::string(p.param.name); });

// Bodies of a few dozen bytes whose headers claim 60000 x 60000 pixels (or more).
std::string Bytes(std::initializer_list<int> bytes, size_t size = 0) {
  std::string out;
  for (int b : bytes) out += static_cast<char>(b);
  // Pads with zeros up to size, but never cuts: a size below the number of listed bytes leaves
  // them all in place.
  out.resize(std::max(out.size(), size), '\0');
  return out;
}

std::string HugeTga() {
  std::string b = Bytes({0, 0, 2}, 18 + 64);
  // Width and height, two bytes each, become 65535. At the 32 bits a pixel set below, that claims
  // about 17 GB, while only 64 bytes, or 16 pixels, follow the 18-byte header.
  b[12] = b[13] = b[14] = b[15] = '\xff';
  b[16] = 32;
  b[17] = 0x28;
  return b;
}

std::string HugeBmp() {
  std::string b = Bytes({'B', 'M'}, 54 + 16);
  b[10] = 54;
  b[14] = 40;
  // Little-endian fields: 0x60 then 0xea reads as 0xea60, which is 60000, for both width and
  // height. At 32 bits a pixel that is 14.4 GB, against 16 bytes of pixel data after the 54 bytes
  // of headers.
  b[18] = b[22] = '\x60';
  b[19] = b[23] = '\xea';
  b[26] = 1;
  b[28] = 32;
  return b;
}

std::string HugePng() {
  // PNG stores sizes big-endian, so 0, 0, 0xea, 0x60 is 60000 for each side. The 8 and 6 after
  // them mean 8 bits a channel with red, green, blue and alpha.
  std::string b =
      Bytes({0x89, 'P', 'N', 'G',  '\r', '\n', 0x1a, '\n', 0,    0, 0, 13, 'I', 'H', 'D',
             'R',  0,   0,   0xea, 0x60, 0,    0,    0xea, 0x60, 8, 6, 0,  0,   0});
  return b + "\0\0\0\0" + std::string("\0\0\0\0IEND", 8);
}

// Peak address space of this process, in KiB.
long PeakKib() {
  // VmPeak is a high-water mark, so memory that was reserved and released again between two
  // readings still shows in their difference.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmPeak:", 0) == 0) return std::atol(line.c_str() + 7);
  return -1;
}

class HostileIconTest : public testing::TestWithParam<ImageCase> {};

// Decoded in a child of its own, whose peak address space starts at what it inherits: no icon,
// no more than 64 MiB reserved, at once (within 3 s on a busy machine; the faults took 20 s).
TEST_P(HostileIconTest, GivesNoPictureAtOnceAndAllocatesNothingBig) {
  // Made before the fork, so that building the bytes counts neither in the child's time nor in its
  // peak.
  const std::string body = GetParam().bytes();
  // Output still buffered here would be copied into the child and could be written twice.
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const long before = PeakKib();
    const auto start = std::chrono::steady_clock::now();
    // Only the yes or no is kept: the picture is released within this statement, and the peak
    // still shows what it took.
    const bool icon = static_cast<bool>(DecodeIcon16(body));
    const auto took = std::chrono::steady_clock::now() - start;
    const long grew = PeakKib() - before;
    std::fprintf(stderr, "%s: icon %d, peak +%ld KiB, %lld ms\n", GetParam().name, icon, grew,
                 static_cast<long long>(
                     std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    // Each finding has its own bit, so the status can report several: an icon that also took too
    // long gives 1 + 4 = 5. _exit leaves at once; returning would let the child carry on with the
    // remaining tests as a second runner.
    _exit((icon ? 1 : 0) | (grew > 64 * 1024 ? 2 : 0) | (took > std::chrono::seconds(3) ? 4 : 0));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A decoder that crashes ends the child by a signal. That fails here, before WEXITSTATUS is
  // read, which has a meaning only after a normal exit.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: gave an icon, 2: reserved memory, 4: took long";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HostileIconTest,
    testing::Values(ImageCase{"Tga", HugeTga},
                    ImageCase{"Pnm",
                              [] { return std::string("P6\n60000 60000\n255\n\x01\x02\x03"); }},
                    ImageCase{"Xpm",
                              [] {
                                // The first string claims 60000 columns and rows with one colour
                                // of one character, but a single row of four pixels follows.
                                return std::string(
                                    "/* XPM */\nstatic char *x[] = {\n\"60000 60000 1 1\",\n"
                                    "\"a c #ff0000\",\n\"aaaa\"};\n");
                              }},
                    ImageCase{"Gif",
                              [] {
                                // The screen and its one frame both claim 0xaaaa, or 43690, pixels
                                // a side, nearly two billion in all, with two bytes of compressed
                                // data behind them.
                                return Bytes({'G',  'I',  'F', '8', '9',  'a',  0xaa, 0xaa, 0xaa,
                                              0xaa, 0x80, 0,   0,   0,    0,    0,    0,    0,
                                              0,    0x2c, 0,   0,   0,    0,    0xaa, 0xaa, 0xaa,
                                              0xaa, 0,    2,   2,   0x44, 0x01, 0,    0x3b});
                              }},
                    ImageCase{"Bmp", HugeBmp}, ImageCase{"Png", HugePng}),
    [](const testing::TestParamInfo<ImageCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kivo::gtk
