// The double's tab strips: tabs as records of caption, tooltip and image, and the user's
// choice of a tab and scrolling of the strip.
#pragma once

#include <string>

#include "platform/Inspection.h"
#include "platform/TabStrips.h"
#include "tests/support/fake/FakeControls.h"

namespace kivo::test {

class FakeStrips final : public TabStrips, public Inspection {
 public:
  explicit FakeStrips(FakeControls& store) : m_store(store) {}

  // The user chooses tab index of the main window's strip: the strip makes it current at once
  // and raises its notifications later (Post, then Pump as Fire does); the current tab again
  // raises nothing.
  void ChooseTab(int index);
  void PostChooseTab(int index);
  // The strip scrolls by pixels under the current tab (arrows, a resize): the header moves
  // and the strip raises TabsChanged.
  void ScrollTabs(int pixels);

  void InsertTab(ComponentRef tabs, int index, const std::string& caption, int image) override;
  void RemoveTab(ComponentRef tabs, int index) override;
  int TabCount(ComponentRef tabs) override;
  int CurrentTab(ComponentRef tabs) override;
  void SetCurrentTab(ComponentRef tabs, int index) override;
  int CurrentTabLeft(ComponentRef tabs) override;
  void SetTabCaption(ComponentRef tabs, int index, const std::string& caption) override;
  void SetTabTooltip(ComponentRef tabs, int index, const std::string& tooltip) override;
  void SetTabImage(ComponentRef tabs, int index, int image) override;
  int AppendTabImage(ComponentRef tabs, const std::string& bytes) override;

  // Inspection.
  std::string TabCaption(ComponentRef tabs, int index) override;
  std::string TabTooltip(ComponentRef tabs, int index) override;
  int TabImage(ComponentRef tabs, int index) override;
  EditIcon EditIconShown(ComponentRef edit) override;
  std::string EditIconTooltip(ComponentRef edit) override;
  std::string IconNote(ComponentRef edit) override;

 private:
  FakeTab& TabAt(ComponentRef tabs, int index);  // a stand-in past the ends

  FakeControls& m_store;
};

}  // namespace kivo::test
