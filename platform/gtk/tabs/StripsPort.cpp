// Tab strips as the handlers (and the tests) see them.
#include "platform/gtk/tabs/StripsPort.h"

#include "platform/gtk/Convert.h"
#include "platform/gtk/widgets/EntryIcon.h"

namespace kivo::gtk {

// Looks up the strip or control afresh on each call and passes the call on, so no pointer is kept
// here that could go stale. Where the lookup gives null, changes do nothing and readers return a
// neutral value. Captions, tooltips and notes are converted on the way in or out; indexes go
// through unchanged, and the strip itself checks their range.
void StripsPort::InsertTab(ComponentRef tabs, int index, const std::string& caption, int image) {
  if (auto* s = m_registry.Strip(tabs)) s->Insert(index, ToUtf8(caption), "", image);
}

void StripsPort::RemoveTab(ComponentRef tabs, int index) {
  if (auto* s = m_registry.Strip(tabs)) s->Remove(index);
}

int StripsPort::TabCount(ComponentRef tabs) {
  auto* s = m_registry.Strip(tabs);
  return s ? s->Count() : 0;
}

int StripsPort::CurrentTab(ComponentRef tabs) {
  auto* s = m_registry.Strip(tabs);
  // -1 stands for a strip that isn't found and also for one without tabs.
  return s ? s->Current() : -1;
}

void StripsPort::SetCurrentTab(ComponentRef tabs, int index) {
  if (auto* s = m_registry.Strip(tabs)) s->SetCurrent(index);
}

int StripsPort::CurrentTabLeft(ComponentRef tabs) {
  auto* s = m_registry.Strip(tabs);
  // 0 is also a real answer, for the first tab while nothing has scrolled.
  return s ? s->CurrentLeft() : 0;
}

void StripsPort::SetTabCaption(ComponentRef tabs, int index, const std::string& caption) {
  if (auto* s = m_registry.Strip(tabs)) s->SetCaption(index, ToUtf8(caption));
}

void StripsPort::SetTabTooltip(ComponentRef tabs, int index, const std::string& tooltip) {
  if (auto* s = m_registry.Strip(tabs)) s->SetTooltip(index, ToUtf8(tooltip));
}

void StripsPort::SetTabImage(ComponentRef tabs, int index, int image) {
  if (auto* s = m_registry.Strip(tabs)) s->SetImage(index, image);
}

int StripsPort::AppendTabImage(ComponentRef tabs, const std::string& bytes) {
  auto* s = m_registry.Strip(tabs);
  // The bytes are image data, not text, so they go through unconverted.
  return s ? s->AppendImage(bytes) : 0;
}

std::string StripsPort::TabCaption(ComponentRef tabs, int index) {
  auto* s = m_registry.Strip(tabs);
  // The caption as stored, not as drawn: trailing spaces that the label drops come back here.
  return s ? FromUtf8(s->Caption(index)) : std::string();
}

std::string StripsPort::TabTooltip(ComponentRef tabs, int index) {
  auto* s = m_registry.Strip(tabs);
  return s ? FromUtf8(s->Tooltip(index)) : std::string();
}

int StripsPort::TabImage(ComponentRef tabs, int index) {
  auto* s = m_registry.Strip(tabs);
  return s ? s->Image(index) : -1;
}

EditIcon StripsPort::EditIconShown(ComponentRef edit) {
  Control* c = m_registry.Resolve(edit);
  return c && c->entry ? EntryIconShown(*c->entry) : EditIcon::None;
}

std::string StripsPort::EditIconTooltip(ComponentRef edit) {
  Control* c = m_registry.Resolve(edit);
  // Asks for the picture first, so the tooltip is read only while one of the known pictures shows.
  if (!c || !c->entry || EntryIconShown(*c->entry) == EditIcon::None) return "";
  return FromUtf8(c->entry->get_icon_tooltip_text(Gtk::ENTRY_ICON_PRIMARY));
}

std::string StripsPort::IconNote(ComponentRef edit) {
  Control* c = m_registry.Resolve(edit);
  return c && c->entry ? FromUtf8(EntryNoteText(*c->entry)) : std::string();
}

}  // namespace kivo::gtk
