// Searching from the address bar: which texts are searched rather than loaded, the search
// address they become, and the search engine kept in Set save.ini.
#pragma once

#include <string>

#include "core/Program.h"

namespace kivo {

inline constexpr const char* kDefaultSearchTemplate = "https://www.baidu.com/s?wd=%s";

// A text that would complete to an address that cannot load: it holds no ":" and holds a
// space (or the full-width space). A one-word text stays an address: it may name a host.
bool IsSearchText(const std::string& typed);

// The text with every byte outside the letters, digits and "-._~" percent-encoded; the
// characters beyond ASCII stay whole, and become UTF-8 percent escapes where the browse box
// turns the address into UTF-8 for the web view.
std::string PercentEncode(const std::string& text);

// The template with each "%s" replaced by the encoded words.
std::string SearchAddress(const std::string& searchTemplate, const std::string& words);

// What the address bar's text loads: a search address for a search text; otherwise the text,
// with "http://" in front when it holds no ":".
std::string AddressForTyped(const std::string& typed, const std::string& searchTemplate);

// The template in use: the stored one when it holds "%s", else the default (a stored one
// without "%s" is ignored, and standard error says so once).
std::string SearchTemplate(Program& program);

void BindSearchEngines(Program& program);
// Ticks the search engine in use in the menu.
void ShowSearchEngine(Program& program);

}  // namespace kivo
