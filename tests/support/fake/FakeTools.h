// The double's page tools: each box's zoom, the main window's full screen, consumed input and
// the steps that run later on the store's clock.
#pragma once

#include <functional>

#include "platform/PageTools.h"
#include "tests/support/fake/FakeControls.h"

namespace kivo::test {

class FakeTools final : public PageTools {
 public:
  explicit FakeTools(FakeControls& store) : m_store(store) {}

  // The main window's full screen, as the user or a page made it.
  FullscreenMode fullscreen = FullscreenMode::Off;

  int Zoom(ComponentRef box) override { return m_store.Live(box, __func__).zoom; }
  void SetZoom(ComponentRef box, int percent) override;
  void Print(ComponentRef box) override;
  FullscreenMode Fullscreen(ComponentRef window) override;
  void SetFullscreen(ComponentRef window, bool on) override;
  void ConsumeInput() override;
  void After(int ms, std::function<void()> step) override { m_store.After(ms, std::move(step)); }

 private:
  FakeControls& m_store;
};

}  // namespace kivo::test
