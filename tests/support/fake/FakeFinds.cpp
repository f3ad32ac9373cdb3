// The double's find bar.
#include "tests/support/fake/FakeFinds.h"

#include <gtest/gtest.h>

namespace kivo::test {

// Ties the bar to the windows. While it is shown, raising a "browse" box makes that box the one
// searched; other kinds, or a raise while it is hidden, change nothing. The listener captures
// this, so the object must outlive calls to it.
FakeFinds::FakeFinds(FakeControls& store, FakeWindows& windows)
    : m_store(store), m_windows(windows) {
  m_windows.FollowRaise([this](ComponentRef raised) {
    if (findBarShown && m_store.Control(raised).kind == "browse") findBarBox = raised;
  });
}

void FakeFinds::OpenFindBar(ComponentRef box) {
  m_store.Live(box, __func__);
  m_store.log.push_back("OpenFindBar " + m_store.NameOf(box));
  findBarShown = true;
  findBarBox = box;
  m_windows.focused = {};  // the bar's own entry
}

std::string FakeFinds::FindText(ComponentRef box) {
  return m_store.Live(box, __func__).findText;
}

void FakeFinds::FindAgain(ComponentRef box, bool backwards) {
  m_store.Live(box, __func__);
  m_store.log.push_back(std::string(backwards ? "FindPrevious " : "FindNext ") +
                        m_store.NameOf(box));
}

void FakeFinds::TypeFindText(const std::string& text) {
  ASSERT_TRUE(findBarShown) << "typing into a hidden find bar";
  // The text is kept on the box, not the bar, so FindText gives each box its own.
  m_store.Control(findBarBox).findText = text;
}

void FakeFinds::CloseFindBar() {
  ASSERT_TRUE(findBarShown) << "closing a hidden find bar";
  // findBarBox keeps its value, which is why FindBarShown tests the flag too.
  findBarShown = false;
  m_windows.Focus(findBarBox);
}

}  // namespace kivo::test
