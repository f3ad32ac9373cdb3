// Sleeping tabs over the browse boxes' own sleep.
#include "platform/gtk/browse/SleepPort.h"

#include <glib.h>

#include <cstdlib>

namespace kivo::gtk {

bool SleepPort::PlayingAudio(ComponentRef box) {
  auto* b = m_registry.Box(box);
  return b && b->PlayingAudio();
}

bool SleepPort::GuardsLeaving(ComponentRef box) {
  auto* b = m_registry.Box(box);
  return b && b->GuardsLeaving();
}

bool SleepPort::Sleep(ComponentRef box) {
  auto* b = m_registry.Box(box);
  return b && b->Sleep();
}

bool SleepPort::Asleep(ComponentRef box) {
  auto* b = m_registry.Box(box);
  return b && b->Asleep();
}

void SleepPort::Wake(ComponentRef box) {
  if (auto* b = m_registry.Box(box)) b->Wake();
}

long long SleepPort::NowMs() {
  return g_get_monotonic_time() / 1000;
}

long long SleepPort::AwakeAfterShownMs() {
  // A developer's aid for trying sleeping tabs without waiting minutes.
  if (const char* ms = std::getenv("KIVO_TAB_AWAKE_MS"); ms && *ms) return std::atoll(ms);
  return 5 * 60 * 1000;
}

}  // namespace kivo::gtk
