// The PageTools role: zoom, printing and the whole screen for a window's pages, input that
// goes no further, and steps that run a little later.
#pragma once

#include <sigc++/trackable.h>

#include <functional>
#include <map>

#include "platform/PageTools.h"
#include "platform/gtk/windows/WindowRegistry.h"

namespace kivo::gtk {

class ToolsPort final : public PageTools, public sigc::trackable {
 public:
  explicit ToolsPort(WindowRegistry& registry) : m_registry(registry) {}

  int Zoom(ComponentRef box) override;
  void SetZoom(ComponentRef box, int percent) override;
  void Print(ComponentRef box) override;
  FullscreenMode Fullscreen(ComponentRef window) override;
  void SetFullscreen(ComponentRef window, bool on) override;
  void ConsumeInput() override { m_registry.ConsumeInput(); }
  void After(int ms, std::function<void()> step) override;

 private:
  void RunStep(int id);

  WindowRegistry& m_registry;
  std::map<int, std::function<void()>> m_steps;  // After's, by id
  int m_nextStep = 1;
};

}  // namespace kivo::gtk
