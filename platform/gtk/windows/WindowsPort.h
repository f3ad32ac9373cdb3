// The Windows role over the window registry: names, captions and edit texts turn between the
// program's GB18030 and GTK's UTF-8 here, and so do the texts the events carry.
#pragma once

#include "platform/Windows.h"
#include "platform/gtk/windows/WindowRegistry.h"

namespace kivo::gtk {

// Puts the program's Windows interface in front of a WindowRegistry that it borrows. Closing,
// destroying and asking for the sender carry no text, so they go straight to the registry. Callers
// reach a control by first asking Find for its ComponentRef and then passing that to the getters
// and setters. Page event handlers call Sender to learn which browse box raised the event.
class WindowsPort final : public Windows {
 public:
  explicit WindowsPort(WindowRegistry& registry) : m_registry(registry) {}

  // An empty control name binds to the window itself, as callers do for Event::Created.
  void Bind(const std::string& window, const std::string& control, Event event,
            Handler handler) override;
  int Run(const std::string& startWindow) override;
  void OpenModal(const std::string& window) override;
  void CloseWindow(ComponentRef window) override { m_registry.CloseWindow(window); }
  ComponentRef Find(const std::string& window, const std::string& control) override;
  ComponentRef Sender() override { return m_registry.Sender(); }
  void Maximize(ComponentRef window) override;

  int GetInt(ComponentRef control, Prop prop) override;
  void SetInt(ComponentRef control, Prop prop, int value) override;
  std::string GetText(ComponentRef control) override;
  void SetText(ComponentRef control, const std::string& text) override;
  void Focus(ComponentRef control) override;
  void Raise(ComponentRef control) override;
  void Destroy(ComponentRef control) override { m_registry.Destroy(control); }
  void SetStatusText(ComponentRef statusBar, int part, const std::string& text) override;
  void SetEditIcon(ComponentRef edit, EditIcon icon, const std::string& tooltip) override;
  void ShowIconNote(ComponentRef edit, const std::string& heading,
                    const std::string& text) override;
  void PopUpMenu(ComponentRef control, const std::vector<std::string>& items) override;

 private:
  // Borrowed, not owned: the registry must outlive this object.
  WindowRegistry& m_registry;
};

}  // namespace kivo::gtk
