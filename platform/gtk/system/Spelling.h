// Spell checking in the pages' text fields, WebKit's own.
#pragma once

#include <string>
#include <vector>

typedef struct _WebKitWebContext WebKitWebContext;

namespace kivo::gtk {

// The dictionaries to check with: American English, and the user's own language (from the
// locale as the user set it) when a dictionary for it is installed. Chinese text is never
// marked: the program's own dictionary takes every run of Han characters.
std::vector<std::string> SpellingLanguages();

// Turns checking on in context with those languages.
void EnableSpelling(WebKitWebContext* context);

}  // namespace kivo::gtk
