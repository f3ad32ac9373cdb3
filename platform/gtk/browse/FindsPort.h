// The PageFinds role: the window's find bar over the browse box it finds in.
#pragma once

#include "platform/PageFinds.h"
#include "platform/gtk/windows/WindowRegistry.h"

namespace kivo::gtk {

class FindsPort final : public PageFinds {
 public:
  explicit FindsPort(WindowRegistry& registry) : m_registry(registry) {}

  void OpenFindBar(ComponentRef box) override;
  bool FindBarShown(ComponentRef box) override;
  std::string FindText(ComponentRef box) override;
  void FindAgain(ComponentRef box, bool backwards) override;

 private:
  WindowRegistry& m_registry;
};

}  // namespace kivo::gtk
