// The double's find bar: one bar that finds in a box and follows the box raised, and each
// box's find text, which the test types.
#pragma once

#include <string>

#include "platform/PageFinds.h"
#include "tests/support/fake/FakeControls.h"
#include "tests/support/fake/FakeWindows.h"

namespace kivo::test {

class FakeFinds final : public PageFinds {
 public:
  FakeFinds(FakeControls& store, FakeWindows& windows);

  // What a test reads back: the box the bar finds in while shown.
  bool findBarShown = false;
  ComponentRef findBarBox;

  // The user types into the find bar, or closes it (Esc): the page gets the focus back.
  void TypeFindText(const std::string& text);
  void CloseFindBar();

  void OpenFindBar(ComponentRef box) override;
  bool FindBarShown(ComponentRef box) override { return findBarShown && findBarBox == box; }
  std::string FindText(ComponentRef box) override;
  void FindAgain(ComponentRef box, bool backwards) override;

 private:
  FakeControls& m_store;
  FakeWindows& m_windows;
};

}  // namespace kivo::test
