// The double's windows and their controls: bindings, opening and closing, properties, focus.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Windows.h"
#include "tests/support/fake/FakeControls.h"

namespace kivo::test {

class FakeWindows final : public Windows {
 public:
  explicit FakeWindows(FakeControls& store) : m_store(store) {}

  // Runs while a modal window is open; the window closes when it returns.
  std::function<void(const std::string& window)> onModal;
  // What a test reads back.
  bool maximized = false;
  ComponentRef focused;
  ComponentRef raised;

  // What else follows the control raised (the find bar follows its box).
  void FollowRaise(std::function<void(ComponentRef)> follower) {
    m_followers.push_back(std::move(follower));
  }
  // The user asks to close a window with its close box: a handler bound to CloseAsked
  // decides; without one the window closes.
  void AskToClose(ComponentRef window);

  void Bind(const std::string& window, const std::string& control, Event event,
            Handler handler) override;
  int Run(const std::string& startWindow) override;
  void OpenModal(const std::string& window) override;
  void CloseWindow(ComponentRef window) override { m_store.CloseWindow(window); }
  ComponentRef Find(const std::string& window, const std::string& control) override {
    return m_store.Find(window, control);
  }
  ComponentRef Sender() override { return m_store.Sender(); }
  void Maximize(ComponentRef window) override;
  int GetInt(ComponentRef control, Prop prop) override;
  void SetInt(ComponentRef control, Prop prop, int value) override;
  std::string GetText(ComponentRef control) override;
  void SetText(ComponentRef control, const std::string& text) override;
  void Focus(ComponentRef control) override;
  void Raise(ComponentRef control) override;
  void Destroy(ComponentRef control) override;
  void SetStatusText(ComponentRef statusBar, int part, const std::string& text) override;
  void SetEditIcon(ComponentRef edit, EditIcon icon, const std::string& tooltip) override;
  void ShowIconNote(ComponentRef edit, const std::string& heading,
                    const std::string& text) override;
  void PopUpMenu(ComponentRef control, const std::vector<std::string>& items) override;

 private:
  FakeControls& m_store;
  std::vector<std::function<void(ComponentRef)>> m_followers;
};

}  // namespace kivo::test
