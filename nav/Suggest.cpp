// The suggestion list: built from the typed text on each change, moved by the keys, chosen by
// Enter or a click; every row goes through GoToAddress.
#include "nav/Suggest.h"

#include <algorithm>

#include "nav/AddressBar.h"
#include "nav/Search.h"
#include "platform/Text.h"
#include "settings/SettingsFiles.h"
#include "ui/MainWindow.h"

namespace kivo {

namespace mw = ui::MainWindow;

namespace {

// Builds the suggestion rows from the typed text and acts on the chosen one. Show keeps the full
// rows in SuggestedRows and hands their visible part to the platform in the same order, so an
// index from the platform fits both. Row 0 stands for the typed text itself. Enter, the go button
// and a click all go through GoToRow, which hides the list and ends in GoToAddress.
constexpr int kUp = 38;
constexpr int kDown = 40;
constexpr int kEscape = 27;
constexpr int kDelete = 46;
constexpr int kShiftHeld = 2;

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The word at text[at], without regard to the case of Latin letters.
bool WordAt(const std::string& text, size_t at, const std::string& word) {
  // The length is checked first, so the loop never reads past the end of the text.
  if (word.empty() || at + word.size() > text.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (Lower(text[at + i]) != Lower(word[i])) return false;
  return true;
}

// The bytes from text[at] on end where a character of text ends (a word cut from the typed
// text at a stray byte may end inside one of text's characters).
bool EndsAChar(const std::string& text, size_t at, size_t bytes) {
  // Counts from at, which must be the start of a character. With a two-byte character there and
  // bytes 1, i ends at 2 and the answer is false.
  size_t i = at;
  while (i < at + bytes) i += static_cast<size_t>(text::CharLenAt(text, i));
  return i == at + bytes;
}

// Each word is sought on its own, so order and overlap do not matter. MarkWords gives a single
// piece when nothing matches, hence the test for more than one.
bool HoldsEveryWord(const std::string& text, const std::vector<std::string>& words) {
  return std::all_of(words.begin(), words.end(),
                     [&](const std::string& w) { return MarkWords(text, {w}).size() > 1; });
}

MarkedLine Plain(const std::string& text) {
  return {text};
}

std::string SearchCaption(const std::string& typed) {
  return "搜索“" + typed + "”";
}

void Hide(Program& program) {
  program.globals.SuggestedRows.clear();
  program.platform.suggestions.ShowSuggestions(program.Main(mw::编辑框1), {});
}

void Show(Program& program, std::vector<SuggestedRow> rows) {
  std::vector<SuggestionRow> shown;
  for (const SuggestedRow& row : rows) shown.push_back(row.shown);
  // Moved only after the visible parts were copied out above.
  program.globals.SuggestedRows = std::move(rows);
  program.platform.suggestions.ShowSuggestions(program.Main(mw::编辑框1), shown);
}

// The list for what the bar holds now.
void Suggest(Program& program) {
  Platform& p = program.platform;
  const std::string typed = p.windows.GetText(program.Main(mw::编辑框1));
  const std::vector<std::string> words = WordsOf(typed);
  // A text of nothing but spaces has no words either and closes the list.
  if (words.empty()) return Hide(program);

  std::vector<SuggestedRow> rows;
  const bool search = IsSearchText(typed);
  const std::string first =
      search ? SearchAddress(SearchTemplate(program), typed) : AddressForTyped(typed, "");
  if (search)
    rows.push_back({{Plain(SearchCaption(typed)), Plain(first)}, first});
  else
    rows.push_back({{MarkWords(first, words), {}}, first});
  // A single word may name a host; it may as well be a search.
  if (!search && typed.find(':') == std::string::npos) {
    const std::string searched = SearchAddress(SearchTemplate(program), typed);
    rows.push_back({{Plain(SearchCaption(typed)), Plain(searched)}, searched});
  }

  // Asks for a full list's worth although rows are already taken, since some pages may be dropped
  // as duplicates; the loop below stops at the limit. The bookmark also takes its title and id
  // from these pages.
  const std::vector<HistoryEntry> pages = p.history.Find(words, kSuggestionRows);
  auto listed = [&](const std::string& address) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const SuggestedRow& r) { return r.address == address; });
  };
  const std::string bookmark = ReadSetting(program, Setting::Bookmark);
  // The words must all be in the bookmark's address; a match in its title alone does not count.
  if (!bookmark.empty() && HoldsEveryWord(bookmark, words) && !listed(bookmark)) {
    auto visited = std::find_if(pages.begin(), pages.end(),
                                [&](const HistoryEntry& e) { return e.address == bookmark; });
    const std::string title =
        visited != pages.end() && !visited->title.empty() ? visited->title : "收藏的网页";
    // Id 0 marks a row with no known history entry, which ForgetChosen refuses to delete.
    rows.push_back({{MarkWords(title, words), MarkWords(bookmark, words)},
                    bookmark,
                    visited != pages.end() ? visited->id : 0});
  }
  for (const HistoryEntry& e : pages) {
    if (rows.size() >= kSuggestionRows) break;
    if (listed(e.address)) continue;
    rows.push_back(
        {{MarkWords(e.title.empty() ? e.address : e.title, words), MarkWords(e.address, words)},
         e.address,
         e.id});
  }
  Show(program, std::move(rows));
}

void GoToRow(Program& program, int row) {
  // A copy, because Hide clears SuggestedRows before the address is read.
  const std::vector<SuggestedRow> rows = program.globals.SuggestedRows;
  Hide(program);
  // GoToAddress reads the bar, so the chosen address has to be written there first. Row 0, a
  // negative row or one past the end leaves the typed text to be loaded.
  if (row > 0 && row < static_cast<int>(rows.size()))
    WriteAddressBar(program, rows[static_cast<size_t>(row)].address);
  GoToAddress(program);
}

// Shift+Delete: the chosen page leaves the history and the list.
bool ForgetChosen(Program& program, int chosen) {
  std::vector<SuggestedRow> rows = program.globals.SuggestedRows;
  if (chosen <= 0 || chosen >= static_cast<int>(rows.size())) return false;
  const std::int64_t id = rows[static_cast<size_t>(chosen)].historyId;
  // The typed address, the search and an unvisited bookmark have no entry to forget; false leaves
  // the key to others.
  if (id == 0) return false;
  program.platform.history.Forget(id);
  rows.erase(rows.begin() + chosen);
  Show(program, std::move(rows));
  // The choice keeps its position, which now holds the next row, or moves to the new last one:
  // removing row 4 of 5 gives min(4, 3) = 3. The size is read from SuggestedRows because rows has
  // been moved away.
  program.platform.suggestions.ChooseSuggestion(
      program.Main(mw::编辑框1),
      std::min(chosen, static_cast<int>(program.globals.SuggestedRows.size()) - 1));
  return true;
}

}  // namespace

// Runs of spaces give no empty words: "foo  bar" gives "foo" and "bar".
std::vector<std::string> WordsOf(const std::string& typed) {
  std::vector<std::string> words;
  std::string word;
  for (size_t i = 0; i < typed.size();) {
    const size_t n = static_cast<size_t>(text::CharLenAt(typed, i));
    const bool space = typed[i] == ' ' || typed.compare(i, n, "　") == 0;
    if (space) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.append(typed, i, n);
    }
    i += n;
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// Pieces alternate, starting with an unmarked one that may be empty, so a piece's position alone
// tells whether it is marked. "Google" with the word "go" gives "", "Go", "ogle".
MarkedLine MarkWords(const std::string& text, const std::vector<std::string>& words) {
  MarkedLine pieces{""};
  for (size_t i = 0; i < text.size();) {
    // The longest word at a position wins: with "go" and "goo", "Google" is marked as far as
    // "Goo". Matches that touch share one piece.
    size_t longest = 0;
    for (const std::string& w : words)
      if (w.size() > longest && WordAt(text, i, w) && EndsAChar(text, i, w.size()))
        longest = w.size();
    const bool marked = pieces.size() % 2 == 0;  // the last piece's
    if (longest > 0) {
      if (!marked) pieces.push_back("");
      pieces.back().append(text, i, longest);
      i += longest;
      continue;
    }
    if (marked) pieces.push_back("");
    const size_t n = static_cast<size_t>(text::CharLenAt(text, i));
    pieces.back().append(text, i, n);
    // Moves on by a whole character, so i is at a character's start whenever EndsAChar is asked.
    i += n;
  }
  return pieces;
}

bool SuggestionKey(Program& program, const EventArgs& key) {
  Platform& p = program.platform;
  const ComponentRef edit = program.Main(mw::编辑框1);
  const int chosen = p.suggestions.ChosenSuggestion(edit);
  const int n = static_cast<int>(program.globals.SuggestedRows.size());
  // Without a chosen row the key is left to the address bar. This also keeps n from being 0 in the
  // remainders below.
  if (chosen < 0 || n == 0) return false;
  if (key.keyCode == kDelete && key.modifiers == kShiftHeld) return ForgetChosen(program, chosen);
  if (key.modifiers != 0) return false;
  switch (key.keyCode) {
    // Both directions wrap around. Adding n - 1 instead of subtracting 1 keeps the value from
    // going negative: with 5 rows, Up from row 0 gives 4 % 5 = 4.
    case kUp: p.suggestions.ChooseSuggestion(edit, (chosen + n - 1) % n); return true;
    case kDown: p.suggestions.ChooseSuggestion(edit, (chosen + 1) % n); return true;
    case kEscape: Hide(program); return true;
    default: return false;
  }
}

void GoFromAddressBar(Program& program) {
  GoToRow(program, program.platform.suggestions.ChosenSuggestion(program.Main(mw::编辑框1)));
}

void BindSuggestions(Program& program) {
  Platform& p = program.platform;
  p.windows.Bind(kMainWindow, mw::编辑框1, Event::TextChanged, [&program](const EventArgs&) {
    // Nothing for a text the program wrote itself, as the page's address after a load.
    if (UserIsTypingAddress(program))
      Suggest(program);
    else
      Hide(program);
  });
  p.windows.Bind(kMainWindow, mw::编辑框1, Event::SuggestionClicked,
                 [&program](const EventArgs& e) { GoToRow(program, e.index); });
}

}  // namespace kivo
