// The browser list's 1-based access.
#include "core/Globals.h"

namespace kivo {

ComponentRef BrowserListType::Element(int k) const {
  if (k < 1 || k > Length()) return {};
  return m_items[static_cast<size_t>(k - 1)];
}

void BrowserListType::Remove(int k) {
  if (k < 1 || k > Length()) return;
  m_items.erase(m_items.begin() + (k - 1));
}

// An index outside 1..Length + 1 appends: with three elements, Insert(0, box) and Insert(9, box)
// both make box element 4.
void BrowserListType::Insert(int k, ComponentRef box) {
  if (k < 1 || k > Length() + 1) k = Length() + 1;
  m_items.insert(m_items.begin() + (k - 1), box);
}

}  // namespace kivo
