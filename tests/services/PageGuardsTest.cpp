// The rule of the certificate page's button: which presses and releases make a click the user
// meant for it.
#include <gtest/gtest.h>

#include "platform/gtk/browse/CertificateGuard.h"

namespace kivo::gtk {
namespace {

constexpr gint64 kMs = 1000;

TEST(CertificateGuardTest, OnlyAClickWhollyAfterASecondInFrontOfTheShownPageCounts) {
  const struct {
    const char* what;
    gint64 frontSince, press, release;  // ms from the page being shown; front 0: not in front
    bool byKey, deliberate;
  } cases[] = {
      {"a click after a second's look", -5000, 1100, 1200, false, true},
      {"pressed within the second", -5000, 900, 1200, false, false},
      {"not released yet", -5000, 1100, 0, false, false},
      {"the release is an older one", -5000, 1100, 1050, false, false},
      {"back in front only half a second before", 500, 1200, 1300, false, false},
      {"in front long enough since it came back", 500, 1600, 1700, false, true},
      {"not in front now", 0, 1100, 1200, false, false},
      {"Enter after a second", -5000, 1100, 0, true, true},
      {"Enter within the second", -5000, 600, 0, true, false},
  };
  for (const auto& c : cases) {
    CertificateGuard guard;
    guard.Shown();
    const gint64 shown = g_get_monotonic_time();
    PageGestures input;
    input.frontSinceUs = c.frontSince == 0 ? 0 : shown + c.frontSince * kMs;
    input.pressUs = shown + c.press * kMs;
    input.releaseUs = c.release == 0 ? 0 : shown + c.release * kMs;
    input.pressByKey = c.byKey;
    EXPECT_EQ(guard.Deliberate(input), c.deliberate) << c.what;
    guard.Forget();
    EXPECT_FALSE(guard.Deliberate(input)) << c.what << ", once the page is gone";
  }
}

}  // namespace
}  // namespace kivo::gtk
