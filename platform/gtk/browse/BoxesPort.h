// The BrowseBoxes role over the window registry's browse boxes: addresses, titles, the link
// under the pointer and failures turn between the program's GB18030 and WebKit's UTF-8 here.
#pragma once

#include "platform/BrowseBoxes.h"
#include "platform/gtk/windows/WindowRegistry.h"

namespace kivo::gtk {

class BoxesPort final : public BrowseBoxes {
 public:
  explicit BoxesPort(WindowRegistry& registry) : m_registry(registry) {}

  std::string Address(ComponentRef box) override;
  void SetAddress(ComponentRef box, const std::string& address) override;
  std::string Title(ComponentRef box) override;
  std::string StatusText(ComponentRef box) override;
  LoadState Loading(ComponentRef box) override;
  bool ShowsDialog(ComponentRef box) override;
  void Act(ComponentRef box, BrowseAction action) override;
  ComponentRef CloneBrowseBox(ComponentRef templateBox) override;
  std::string AddressName(const std::string& address) override;
  PageConnection Connection(ComponentRef box) override;
  std::vector<PageVisited> BackForwardList(ComponentRef box, bool forward) override;
  void GoBackForward(ComponentRef box, int steps) override;

 private:
  WindowRegistry& m_registry;
};

}  // namespace kivo::gtk
