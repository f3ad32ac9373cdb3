// The suggestion list under the address bar: while the user types, what the text goes to,
// the search it may be, and the pages of the history and the bookmark that hold every word.
#pragma once

#include <string>
#include <vector>

#include "core/Program.h"

namespace kivo {

inline constexpr size_t kSuggestionRows = 8;

void BindSuggestions(Program& program);

// A key pressed in the main window while the list is shown: Up and Down choose a row, Esc
// closes the list (the text stays), Shift+Delete forgets the chosen page of the history.
// True when the key was the list's.
bool SuggestionKey(Program& program, const EventArgs& key);

// Enter in the address bar, or the go button: the chosen row, when the user chose another
// than the first, else the typed text, through GoToAddress.
void GoFromAddressBar(Program& program);

// The typed text's words: the pieces between spaces (and full-width spaces).
std::vector<std::string> WordsOf(const std::string& typed);

// The text in pieces, the odd ones each an occurrence of a word (Latin letters without regard
// to case), never beginning or ending inside a character.
MarkedLine MarkWords(const std::string& text, const std::vector<std::string>& words);

}  // namespace kivo
