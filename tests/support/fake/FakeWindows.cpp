// The double's windows and their controls.
#include "tests/support/fake/FakeWindows.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kivo::test {

// Calls find their control's record in the shared store and read or change it there, and some also
// log a line so that tests can check the order of steps. Events go through the same store: Bind
// registers a handler, and AskToClose and Focus fire events at it. Focus, the raised control and
// the maximized flag are kept on this object instead.
void FakeWindows::AskToClose(ComponentRef window) {
  const std::string name = m_store.Live(window, __func__).window;
  if (m_store.Bound(name, "", Event::CloseAsked))
    m_store.Fire(window, Event::CloseAsked);
  else
    m_store.CloseWindow(window);
}

void FakeWindows::Bind(const std::string& window, const std::string& control, Event event,
                       Handler handler) {
  m_store.Bind(window, control, event, std::move(handler));
}

int FakeWindows::Run(const std::string& startWindow) {
  // There is no message loop: the call returns once the start window is up, and the test drives
  // the events itself.
  m_store.Start(startWindow);
  return 0;
}

void FakeWindows::OpenModal(const std::string& window) {
  m_store.log.push_back("OpenModal " + window);
  const ComponentRef ref = m_store.BuildAndCreate(window);
  // The modal window's whole life fits in this call. It may be closed again by the time it is
  // built, and then onModal is skipped.
  if (m_store.Open(ref) && onModal) onModal(window);
  m_store.CloseWindow(ref);
}

void FakeWindows::Maximize(ComponentRef window) {
  m_store.Live(window, __func__);
  maximized = true;
  m_store.log.push_back("Maximize");
}

int FakeWindows::GetInt(ComponentRef control, Prop prop) {
  FakeControl& c = m_store.Live(control, __func__);
  switch (prop) {
    case Prop::Left: return c.left;
    case Prop::Top: return c.top;
    case Prop::Width: return c.width;
    case Prop::Height: return c.height;
    case Prop::Visible: return c.visible ? 1 : 0;
    case Prop::TextColor: return c.textColor;
    case Prop::SelLength: return c.selLength;
    case Prop::Checked: return c.checked ? 1 : 0;
  }
  return 0;
}

void FakeWindows::SetInt(ComponentRef control, Prop prop, int value) {
  FakeControl& c = m_store.Live(control, __func__);
  switch (prop) {
    case Prop::Left: c.left = value; break;
    case Prop::Top: c.top = value; break;
    case Prop::Width: c.width = value; break;
    case Prop::Height: c.height = value; break;
    case Prop::Visible: c.visible = value != 0; break;
    case Prop::TextColor: c.textColor = value; break;
    case Prop::SelLength:
      // The selection stays within the text, counted in bytes: for a text of 5 bytes, 9 becomes 5
      // and -3 becomes 0.
      c.selLength = std::min(std::max(value, 0), static_cast<int>(c.text.size()));
      break;
    case Prop::Checked:
      if (c.kind != "item") ADD_FAILURE() << "Checked on a " << c.kind;
      c.checked = value != 0;
      break;
  }
}

std::string FakeWindows::GetText(ComponentRef control) {
  return m_store.Live(control, __func__).text;
}

void FakeWindows::SetText(ComponentRef control, const std::string& text) {
  FakeControl& c = m_store.Live(control, __func__);
  c.text = text;
  c.selLength = 0;  // a new text has no selection
}

void FakeWindows::Focus(ComponentRef control) {
  m_store.Live(control, __func__);
  if (focused.Valid() && !(focused == control)) {
    const ComponentRef previous = focused;
    // The new focus is recorded before FocusLost fires, so the handler already sees it. A control
    // that is gone gets no event.
    focused = control;
    if (m_store.Alive(previous)) m_store.Fire(previous, Event::FocusLost);
  }
  // Set again after the handler: if it moved the focus elsewhere, this outer call still has the
  // last word.
  focused = control;
  m_store.log.push_back("Focus " + m_store.NameOf(control));
}

void FakeWindows::Raise(ComponentRef control) {
  m_store.Live(control, __func__);
  raised = control;
  m_store.log.push_back("Raise " + m_store.NameOf(control));
  // Followers run in the order they were added, after raised and the log are up to date.
  for (const auto& follow : m_followers) follow(control);
}

void FakeWindows::Destroy(ComponentRef control) {
  m_store.log.push_back("Destroy " + m_store.NameOf(control));
  // The record is only marked, not removed here.
  m_store.Live(control, __func__).destroyed = true;
}

void FakeWindows::SetStatusText(ComponentRef statusBar, int part, const std::string& text) {
  // Only part 0 is kept; for other parts the bar is not even looked up.
  if (part == 0) m_store.Live(statusBar, __func__).text = text;
}

void FakeWindows::SetEditIcon(ComponentRef edit, EditIcon icon, const std::string& tooltip) {
  FakeControl& c = m_store.Live(edit, __func__);
  c.icon = icon;
  // A new icon closes the note of the last one, and None drops the tooltip even if one is given.
  c.iconTooltip = icon == EditIcon::None ? "" : tooltip;
  c.iconHeading.clear();
  c.iconNote.clear();
}

void FakeWindows::ShowIconNote(ComponentRef edit, const std::string& heading,
                               const std::string& text) {
  FakeControl& c = m_store.Live(edit, __func__);
  if (c.icon == EditIcon::None) return;
  c.iconHeading = heading;
  c.iconNote = text;
}

void FakeWindows::PopUpMenu(ComponentRef control, const std::vector<std::string>& items) {
  FakeControl& c = m_store.Live(control, __func__);
  // An empty list leaves the items of the last menu in place.
  if (!items.empty()) c.menuItems = items;
}

}  // namespace kivo::test
