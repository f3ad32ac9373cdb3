// The double's sleeping tabs: a box sleeps and wakes as a flag, by a clock the test moves on.
#pragma once

#include "platform/TabSleep.h"
#include "tests/support/fake/FakeControls.h"

namespace kivo::test {

class FakeSleep final : public TabSleep {
 public:
  explicit FakeSleep(FakeControls& store) : m_store(store) {}

  long long nowMs = 1000000;  // the clock; a test moves it on
  long long awakeAfterShownMs = 300000;

  bool PlayingAudio(ComponentRef box) override { return m_store.Control(box).playingAudio; }
  bool GuardsLeaving(ComponentRef box) override { return m_store.Control(box).guardsLeaving; }
  bool Sleep(ComponentRef box) override;
  bool Asleep(ComponentRef box) override { return m_store.Control(box).asleep; }
  void Wake(ComponentRef box) override;
  long long NowMs() override { return nowMs; }
  long long AwakeAfterShownMs() override { return awakeAfterShownMs; }

 private:
  FakeControls& m_store;
};

}  // namespace kivo::test
