// The TabStrips role, and what tests read back of the strips (Inspection): captions and
// tooltips turn between the program's GB18030 and the strip's UTF-8 here.
#pragma once

#include "platform/Inspection.h"
#include "platform/TabStrips.h"
#include "platform/gtk/windows/WindowRegistry.h"

namespace kivo::gtk {

// Joins two views of the same strips in one object: handlers change tabs through TabStrips, and
// tests read the result through Inspection. Both go through one registry and no copy is kept here,
// so a read gives what the strip or entry holds at that moment.
class StripsPort final : public TabStrips, public Inspection {
 public:
  explicit StripsPort(WindowRegistry& registry) : m_registry(registry) {}

  void InsertTab(ComponentRef tabs, int index, const std::string& caption, int image) override;
  void RemoveTab(ComponentRef tabs, int index) override;
  int TabCount(ComponentRef tabs) override;
  int CurrentTab(ComponentRef tabs) override;
  void SetCurrentTab(ComponentRef tabs, int index) override;
  // In pixels: with tabs 100 wide and nothing scrolled, tab 2 gives 2 * 100 = 200.
  int CurrentTabLeft(ComponentRef tabs) override;
  void SetTabCaption(ComponentRef tabs, int index, const std::string& caption) override;
  void SetTabTooltip(ComponentRef tabs, int index, const std::string& tooltip) override;
  void SetTabImage(ComponentRef tabs, int index, int image) override;
  int AppendTabImage(ComponentRef tabs, const std::string& bytes) override;

  std::string TabCaption(ComponentRef tabs, int index) override;
  std::string TabTooltip(ComponentRef tabs, int index) override;
  int TabImage(ComponentRef tabs, int index) override;
  EditIcon EditIconShown(ComponentRef edit) override;
  std::string EditIconTooltip(ComponentRef edit) override;
  std::string IconNote(ComponentRef edit) override;

 private:
  // Not owned: the registry must outlive this object.
  WindowRegistry& m_registry;
};

}  // namespace kivo::gtk
