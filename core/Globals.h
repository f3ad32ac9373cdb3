// The program's three globals, alive for the whole run.
#pragma once

#include <cstdint>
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

// A row of the address bar's suggestion list: what it shows, and what choosing it loads.
struct SuggestedRow {
  SuggestionRow shown;
  std::string address;         // the page's, or the search's; the first row: the typed text's
  std::int64_t historyId = 0;  // a page of the history, which Shift+Delete forgets
};

struct Globals {
  std::string ProxyCaption;  // the whole first argument in the proxy form
  BrowserListType BrowserList;
  int AddressSelectPending = 0;  // the next click into the address bar selects its text
  // The downloads the download window lists, top row first, as their last change left them.
  std::vector<Download> DownloadRows;
  // The pages the history window shows, newest first (its table adds a heading for each day).
  std::vector<HistoryEntry> HistoryShown;
  // The address bar's suggestion list as shown, the typed text's own row first.
  std::vector<SuggestedRow> SuggestedRows;
  // The stored search address last found without "%s" (and said so on standard error).
  std::string SearchTemplateIgnored;
};

}  // namespace kivo
