// Faults the fuzz targets found in parsers of outside input, as plain tests. The inputs the
// fuzzers minimised are replayed too (fuzz/regressions); these are the ones that need a test
// of their own: a bound on time and memory, or a value to compare with.
#include <gdkmm/wrap_init.h>
#include <glibmm/init.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <fstream>
#include <sstream>

#include "info/TextBetween.h"
#include "platform/gtk/browse/SiteIcon.h"

namespace kivo {
namespace {

TEST(TextBetweenRegression, TheMostNegativeSkipDropsNothingLikeAnyNegativeSkip) {
  // Found by fuzz_text: "Len(source) - skip" overflowed int for a skip near INT_MIN (UBSan:
  // signed integer overflow); a negative skip drops nothing, whatever its size.
  EXPECT_EQ(TextBetween("a[b]", "[", "]", -3), "b");
  EXPECT_EQ(TextBetween("a[b]", "[", "]", INT_MIN + 5), "b")
      << "info/TextBetween.cpp: a skip near INT_MIN overflows";
  EXPECT_EQ(TextBetween("a[b]", "[", "]", INT_MIN), "b")
      << "info/TextBetween.cpp: a skip near INT_MIN overflows";
}

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// Resident memory of a process, in KiB, from /proc.
long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

struct Decoding {
  bool finished = false;  // the child decoded and exited by itself
  long peakKiB = 0;
  long ms = 0;
};

// Decodes body in a child process watched from here: one that takes longer than limitMs or
// more than limitKiB of memory is stopped, so that a hostile icon cannot take this test down.
Decoding DecodeWatched(const std::string& body, long limitMs, long limitKiB) {
  Decoding d;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    Glib::init();
    Gdk::wrap_init();
    (void)gtk::DecodeIcon16(body);
    _exit(0);
  }
  const long base = ResidentKiB(getpid());
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      d.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      break;
    }
    d.peakKiB = std::max(d.peakKiB, ResidentKiB(pid) - base);
    d.ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
               .count();
    if (d.ms > limitMs || d.peakKiB > limitKiB) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    usleep(5000);
  }
  return d;
}

TEST(SiteIconRegression, TinyGifClaimingAHugeScreenIsDecodedInBoundedMemory) {
  // Found by fuzz_site_icon: 68 bytes of GIF whose logical screen is 43690 x 43690. gdk-pixbuf's
  // GIF loader ignores the requested 16x16 size and allocates the whole screen (7.6 GB), and the
  // scaling then reads all of it: 25 s and 7.4 GB resident on the GUI thread, measured.
  const std::string gif = FromHex(
      "474946383961aaaaaaaaaaaaaaaaaaaa14001400f0000022aa6600000021f90400000000002c00000000"
      "14001400000211848fa9cbed0fa39cb4da8bb3debefbaf15003b");
  const Decoding d = DecodeWatched(gif, 3000, 256 * 1024);
  EXPECT_TRUE(d.finished)
      << "platform/gtk/browse/SiteIcon.cpp DecodeIcon16: a 68-byte GIF was stopped after " << d.ms
      << " ms at " << d.peakKiB / 1024 << " MiB resident (limits 3000 ms, 256 MiB)";
  // A real 16x16 icon stays far below the limits: the watch itself measures right.
  const std::string png = FromHex(
      "89504e470d0a1a0a0000000d49484452000000100000001008060000001ff3ff610000001949444154789c"
      "63f8cfc0f09f12cc306ac0a801a3060c17030030c4fe101c27e4000000000049454e44ae426082");
  const Decoding ok = DecodeWatched(png, 3000, 256 * 1024);
  EXPECT_TRUE(ok.finished) << ok.ms << " ms, " << ok.peakKiB << " KiB";
}

}  // namespace
}  // namespace kivo
