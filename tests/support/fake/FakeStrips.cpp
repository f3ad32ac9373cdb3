// The double's tab strips.
#include "tests/support/fake/FakeStrips.h"
#include "ui/MainWindow.h"

#include <algorithm>

namespace kivo::test {

// Queues the user's choice without pumping, so a test can act before the handlers run; ChooseTab
// pumps as well. current changes before either event is posted, and TabChosen goes ahead of
// TabsChanged.
void FakeStrips::PostChooseTab(int index) {
  const ComponentRef strip = m_store.MainRef(ui::MainWindow::高级选择夹1);
  FakeControl& c = m_store.Live(strip, "ChooseTab");
  if (index < 0 || index >= static_cast<int>(c.tabs.size()) || index == c.current) return;
  c.current = index;
  EventArgs args;
  args.index = index;
  m_store.Post(strip, Event::TabChosen, args);
  m_store.Post(strip, Event::TabsChanged);
}

void FakeStrips::ChooseTab(int index) {
  PostChooseTab(index);
  m_store.PumpOutsideEvents();
}

void FakeStrips::ScrollTabs(int pixels) {
  const ComponentRef strip = m_store.MainRef(ui::MainWindow::高级选择夹1);
  // Adds up without limits; a positive amount moves the header left in CurrentTabLeft.
  m_store.Live(strip, __func__).scrolled += pixels;
  m_store.Fire(strip, Event::TabsChanged);
}

FakeTab& FakeStrips::TabAt(ComponentRef tabs, int index) {
  static FakeTab nowhere;
  FakeControl& c = m_store.Live(tabs, __func__);
  if (index < 0 || index >= static_cast<int>(c.tabs.size())) return nowhere = {};
  return c.tabs[static_cast<size_t>(index)];
}

void FakeStrips::InsertTab(ComponentRef tabs, int index, const std::string& caption, int image) {
  FakeControl& c = m_store.Live(tabs, __func__);
  // Out-of-range positions are clamped: with 3 tabs, -1 inserts at 0 and 9 at 3.
  index = std::min(std::max(index, 0), static_cast<int>(c.tabs.size()));
  c.tabs.insert(c.tabs.begin() + index, FakeTab{caption, "", image});
  // With current at 1, an insert at 1 moves it to 2. The size test keeps the first tab of an empty
  // strip from pushing current past the end.
  if (index <= c.current && c.tabs.size() > 1) ++c.current;  // the current tab stays current
  m_store.Fire(tabs, Event::TabsChanged);
}

void FakeStrips::RemoveTab(ComponentRef tabs, int index) {
  FakeControl& c = m_store.Live(tabs, __func__);
  if (index < 0 || index >= static_cast<int>(c.tabs.size())) return;
  c.tabs.erase(c.tabs.begin() + index);
  if (index < c.current) --c.current;  // the current tab stays current
  // Applies when the last tab was current: of 3 tabs with current 2, removing 2 gives 1. Removing
  // a current tab further left keeps the index, so the next tab becomes current. An emptied strip
  // ends at -1.
  if (c.current >= static_cast<int>(c.tabs.size())) c.current = static_cast<int>(c.tabs.size()) - 1;
  m_store.Fire(tabs, Event::TabsChanged);
}

int FakeStrips::TabCount(ComponentRef tabs) {
  return static_cast<int>(m_store.Live(tabs, __func__).tabs.size());
}

int FakeStrips::CurrentTab(ComponentRef tabs) {
  return m_store.Live(tabs, __func__).current;
}

void FakeStrips::SetCurrentTab(ComponentRef tabs, int index) {
  FakeControl& c = m_store.Live(tabs, __func__);
  // Setting the current tab again raises nothing. A real change raises TabsChanged but not
  // TabChosen, which PostChooseTab posts for the user's choice.
  if (index < 0 || index >= static_cast<int>(c.tabs.size()) || index == c.current) return;
  c.current = index;
  m_store.Fire(tabs, Event::TabsChanged);
}

int FakeStrips::CurrentTabLeft(ComponentRef tabs) {
  const FakeControl& c = m_store.Live(tabs, __func__);
  // Tabs count as 143 pixels wide: tab 2 with 100 scrolled gives 286 - 100 = 186.
  return 143 * c.current - c.scrolled;
}

void FakeStrips::SetTabCaption(ComponentRef tabs, int index, const std::string& caption) {
  TabAt(tabs, index).caption = caption;
}

void FakeStrips::SetTabTooltip(ComponentRef tabs, int index, const std::string& tooltip) {
  TabAt(tabs, index).tooltip = tooltip;
}

void FakeStrips::SetTabImage(ComponentRef tabs, int index, int image) {
  TabAt(tabs, index).image = image;
}

// Accepts bytes by their opening signature; rfind from position 0 tests just the prefix. The ICO
// signature needs its explicit length of 4 because it starts with a zero byte, which would end a C
// string.
int FakeStrips::AppendTabImage(ComponentRef tabs, const std::string& bytes) {
  // Stands for the real decoder: PNG and ICO signatures decode, anything else does not.
  const bool image =
      bytes.rfind("\x89PNG", 0) == 0 || bytes.rfind(std::string("\0\0\1\0", 4), 0) == 0;
  if (!image) return 0;
  FakeControl& c = m_store.Live(tabs, __func__);
  const auto seen = c.appendedImages.find(bytes);
  // The same bytes get their earlier index back, so repeats don't add images.
  if (seen != c.appendedImages.end()) return seen->second;
  // The old count becomes the index: with 5 images the new one gets 5 and the count becomes 6.
  return c.appendedImages[bytes] = c.images++;
}

std::string FakeStrips::TabCaption(ComponentRef tabs, int index) {
  return TabAt(tabs, index).caption;
}

std::string FakeStrips::TabTooltip(ComponentRef tabs, int index) {
  return TabAt(tabs, index).tooltip;
}

int FakeStrips::TabImage(ComponentRef tabs, int index) {
  return TabAt(tabs, index).image;
}

EditIcon FakeStrips::EditIconShown(ComponentRef edit) {
  return m_store.Live(edit, __func__).icon;
}

std::string FakeStrips::EditIconTooltip(ComponentRef edit) {
  return m_store.Live(edit, __func__).iconTooltip;
}

std::string FakeStrips::IconNote(ComponentRef edit) {
  const FakeControl& c = m_store.Live(edit, __func__);
  // Without a note the heading is left out too.
  return c.iconNote.empty() ? "" : c.iconHeading + "\n" + c.iconNote;
}

}  // namespace kivo::test
