// The Suggestions role: an edit box's suggestion list, its rows turned into UTF-8 here.
#pragma once

#include "platform/Suggestions.h"
#include "platform/gtk/windows/WindowRegistry.h"

namespace kivo::gtk {

class SuggestionsPort final : public Suggestions {
 public:
  explicit SuggestionsPort(WindowRegistry& registry) : m_registry(registry) {}

  void ShowSuggestions(ComponentRef edit, const std::vector<SuggestionRow>& rows) override;
  int ChosenSuggestion(ComponentRef edit) override;
  void ChooseSuggestion(ComponentRef edit, int row) override;

 private:
  WindowRegistry& m_registry;
};

}  // namespace kivo::gtk
