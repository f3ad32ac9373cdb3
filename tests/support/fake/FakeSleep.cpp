// The double's sleeping tabs.
#include "tests/support/fake/FakeSleep.h"

namespace kivo::test {

// Refuses a box already asleep or without an address, and logs nothing then. Address and title
// stay on the control.
bool FakeSleep::Sleep(ComponentRef box) {
  FakeControl& c = m_store.Control(box);
  if (c.asleep || c.address.empty()) return false;
  c.asleep = true;
  m_store.log.push_back("Sleep " + m_store.NameOf(box));
  return true;
}

void FakeSleep::Wake(ComponentRef box) {
  FakeControl& c = m_store.Control(box);
  // An awake box must not have its load state reset to Loading.
  if (!c.asleep) return;
  c.asleep = false;
  c.load = LoadState{LoadPhase::Loading, 0, ""};  // its page loads again
  m_store.log.push_back("Wake " + m_store.NameOf(box));
}

}  // namespace kivo::test
