// The TabSleep role: browse boxes that give their web process back, and the clock that says
// when.
#pragma once

#include "platform/TabSleep.h"
#include "platform/gtk/windows/WindowRegistry.h"

namespace kivo::gtk {

class SleepPort final : public TabSleep {
 public:
  explicit SleepPort(WindowRegistry& registry) : m_registry(registry) {}

  bool PlayingAudio(ComponentRef box) override;
  bool GuardsLeaving(ComponentRef box) override;
  bool Sleep(ComponentRef box) override;
  bool Asleep(ComponentRef box) override;
  void Wake(ComponentRef box) override;
  long long NowMs() override;
  long long AwakeAfterShownMs() override;

 private:
  WindowRegistry& m_registry;
};

}  // namespace kivo::gtk
