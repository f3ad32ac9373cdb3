// The double's page tools.
#include "tests/support/fake/FakeTools.h"

#include <gtest/gtest.h>

#include <string>

namespace kivo::test {

// Calls on a component look it up with Live first, then read or change the double's state; those
// that act on the page also add a line to the store's log.
void FakeTools::SetZoom(ComponentRef box, int percent) {
  m_store.Live(box, __func__).zoom = percent;
  m_store.log.push_back("SetZoom " + m_store.NameOf(box) + " " + std::to_string(percent));
}

void FakeTools::Print(ComponentRef box) {
  m_store.Live(box, __func__);
  m_store.log.push_back("Print " + m_store.NameOf(box));
}

FullscreenMode FakeTools::Fullscreen(ComponentRef window) {
  m_store.Live(window, __func__);
  return fullscreen;
}

void FakeTools::SetFullscreen(ComponentRef window, bool on) {
  m_store.Live(window, __func__);
  // Any mode but Off counts as on, so asking for what already holds keeps the present mode and
  // logs nothing.
  if (on == (fullscreen != FullscreenMode::Off)) return;
  fullscreen = on ? FullscreenMode::Window : FullscreenMode::Off;
  m_store.log.push_back(on ? "Fullscreen on" : "Fullscreen off");
}

void FakeTools::ConsumeInput() {
  if (!m_store.InEvent()) ADD_FAILURE() << "ConsumeInput outside an event";
  m_store.consumed = true;
}

}  // namespace kivo::test
