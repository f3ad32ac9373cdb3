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

// Turns checking on in the shared web context the first time it is called. The dictionaries
// take memory the first window does without: no text reaches a page's field before the user's
// first click, key, touch or drop on a page (or the inspector's window), and each of those
// calls this before WebKit passes it on.
void SpellingNeeded();

}  // namespace kivo::gtk
