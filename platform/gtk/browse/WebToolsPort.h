// The WebTools role: WebKit's inspector, the source tab and saving a page, for a window's
// browse boxes.
#pragma once

#include "platform/WebTools.h"
#include "platform/gtk/windows/WindowRegistry.h"

namespace kivo::gtk {

class WebToolsPort final : public WebTools {
 public:
  explicit WebToolsPort(WindowRegistry& registry) : m_registry(registry) {}

  void ShowInspector(ComponentRef box) override;
  bool InspectorShown(ComponentRef box) override;
  std::string KeepSource(ComponentRef box, const std::string& caption) override;
  void SavePage(ComponentRef box, std::function<void(const SaveOutcome&)> done) override;

 private:
  WindowRegistry& m_registry;
};

}  // namespace kivo::gtk
