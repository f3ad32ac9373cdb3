// Suggestion lists of the edit boxes, made when first shown.
#include "platform/gtk/windows/SuggestionsPort.h"

#include "platform/gtk/Convert.h"

namespace kivo::gtk {

// The popup is made on the first non-empty list and then kept on the control, so later calls only
// refill it.
void SuggestionsPort::ShowSuggestions(ComponentRef edit, const std::vector<SuggestionRow>& rows) {
  WindowInstance* w = nullptr;
  Control* c = m_registry.Resolve(edit, &w);
  if (!c || !c->entry) return;
  if (!c->suggestions) {
    // Empty rows make no popup, but one that already exists still gets them through Show.
    if (rows.empty()) return;
    c->suggestions = std::make_unique<SuggestionPopup>(*c->entry, c->name);
    // The handler keeps the unit number and the window, and the click is raised later, not from
    // inside the popup's own signal.
    c->suggestions->onClicked = [win = w, u = c->unit](int row) {
      EventArgs a;
      a.index = row;
      win->raise(u, Event::SuggestionClicked, a, true);
    };
  }
  std::vector<SuggestionRow> utf8 = rows;
  for (SuggestionRow& row : utf8) {
    for (std::string& piece : row.title) piece = ToUtf8(piece);
    for (std::string& piece : row.address) piece = ToUtf8(piece);
  }
  c->suggestions->Show(utf8);
}

// -1 also covers a popup not made yet.
int SuggestionsPort::ChosenSuggestion(ComponentRef edit) {
  Control* c = m_registry.Resolve(edit);
  return c && c->suggestions ? c->suggestions->Chosen() : -1;
}

void SuggestionsPort::ChooseSuggestion(ComponentRef edit, int row) {
  Control* c = m_registry.Resolve(edit);
  if (c && c->suggestions) c->suggestions->Choose(row);
}

}  // namespace kivo::gtk
