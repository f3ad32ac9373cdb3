// The ports' contract: the same cases against the in-memory double and the real adapter, so
// that the unit tests' double cannot drift from what the program meets on the desktop. One
// file of cases per port; each runs them on both subjects.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/Platform.h"
#include "ui/MainWindow.h"

namespace kivo::test {

namespace mw = ui::MainWindow;

// One platform under test and the input a user would give it.
class Subject {
 public:
  virtual ~Subject() = default;
  virtual Platform& P() = 0;
  // Opens MainWindow, runs script while it is open, then closes it.
  virtual void WithMainWindow(const std::function<void()>& script) = 0;
  // Runs the loop until what is queued has been delivered.
  virtual void Pump() = 0;
  // Lets ms pass (with the loop running), or until done holds; done's value then.
  virtual bool PassTime(int ms, const std::function<bool()>& done) = 0;
  // Input only: the loop does not run.
  virtual void UserChoosesTab(int index) = 0;
  virtual void UserReleasesLeftButton(const char* control) = 0;
  virtual void UserClicks(const char* control) = 0;
  // A path the next IniWrite can or cannot replace.
  virtual std::string IniPath(bool writable) = 0;
  // Whether a second Bind of the same event fails the test (the double's strictness).
  virtual bool FlagsSecondBind() = 0;
  // The working folder (an absolute path of plain characters), and a file made in it.
  virtual std::string WorkingFolder() = 0;
  virtual void MakeLocalFile(const std::string& name) = 0;

  ComponentRef Main(const char* control) { return P().windows.Find(mw::kName, control); }
};

std::unique_ptr<Subject> MakeDoubleSubject();
std::unique_ptr<Subject> MakeGtkSubject();

using SubjectFactory = std::unique_ptr<Subject> (*)();

// A port's cases derive their fixture from it and run on both subjects:
//   INSTANTIATE_TEST_SUITE_P(Both, WindowsContract, BothSubjects(), SubjectName);
class PortContract : public ::testing::TestWithParam<SubjectFactory> {
 protected:
  void SetUp() override { subject = GetParam()(); }
  Platform& P() { return subject->P(); }
  ComponentRef Main(const char* control) { return subject->Main(control); }

  std::unique_ptr<Subject> subject;
};

inline auto BothSubjects() {
  return ::testing::Values(&MakeDoubleSubject, &MakeGtkSubject);
}

inline std::string SubjectName(const ::testing::TestParamInfo<SubjectFactory>& p) {
  return p.index == 0 ? "Double" : "GtkPlatform";
}

}  // namespace kivo::test
