// The program's three globals, alive for the whole run.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"

namespace kivo {

// One element per page tab, 1-based: element 1 is 超文本浏览框1, and tab i shows element i + 1.
class BrowserListType {
 public:
  int Length() const { return static_cast<int>(m_items.size()); }
  // An index outside 1..Length gives the invalid reference.
  ComponentRef Element(int k) const;
  void Append(ComponentRef box) { m_items.push_back(box); }
  // Before element k (k = Length + 1 appends); later elements move up by one.
  void Insert(int k, ComponentRef box);
  // Removing past the end does nothing; later elements move down by one.
  void Remove(int k);
  void Clear() { m_items.clear(); }

 private:
  std::vector<ComponentRef> m_items;
};

struct Globals {
  std::string ProxyCaption;  // the whole first argument in the proxy form
  BrowserListType BrowserList;
  int AddressSelectPending = 0;  // the next click into the address bar selects its text
  // The downloads the download window lists, top row first, as their last change left them.
  std::vector<Download> DownloadRows;
};

}  // namespace kivo
