// The double's own strictness, which the real adapter does not share.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/FakePlatform.h"
#include "ui/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw = ui::MainWindow;

// The double's own strictness: each fault fails the running test once.
TEST(StrictDouble, FaultsFailTheTest) {
  // Each row runs on its own new double, so its lambda sets up what it needs.
  const struct {
    const char* what;
    std::function<void(FakePlatform&)> fault;
  } cases[] = {
      {"unknown control", [](FakePlatform& f) { f.windows.Find(mw::kName, "no such control"); }},
      {"unknown window", [](FakePlatform& f) { f.windows.Find("NoSuchWindow", ""); }},
      {"bind to an unknown control",
       [](FakePlatform& f) { f.windows.Bind(mw::kName, "no such control", Event::Clicked, {}); }},
      {"no control", [](FakePlatform& f) { f.windows.GetText({}); }},
      {"a gone control",
       [](FakePlatform& f) {
         // The reference was good when it was made and outlives its control, unlike the empty one
         // in the case above.
         const ComponentRef box = f.boxes.CloneBrowseBox(f.MainRef(mw::超文本浏览框1));
         f.windows.Destroy(box);
         f.boxes.SetAddress(box, "http://127.0.0.1/");
       }},
  };
  for (const auto& c : cases) {
    FakePlatform fake;
    fake.Start(mw::kName);
    ::testing::TestPartResultArray faults;
    {
      ::testing::ScopedFakeTestPartResultReporter capture(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &faults);
      // The reporter lives only in this block, so failures raised here land in faults while the
      // check below reports normally.
      c.fault(fake);
    }
    // Zero would mean the fault passed unnoticed, two that it was reported twice.
    EXPECT_EQ(faults.size(), 1) << c.what;
  }
}

}  // namespace
}  // namespace kivo::test
