// What the address bar makes of a typed text: searched or loaded (GoToAddress's decision, on the
// in-memory double, with any search address stored), its words, and the words marked in a
// page's title for the suggestion list. The search address is checked by decoding it, the
// words and marks by putting them back together; no piece begins or ends inside a character.
// Input: the stored search address, NUL, a page's title, NUL, the typed bytes (GB18030,
// anything).
#include "fuzz/FuzzInput.h"
#include "fuzz/SearchCheck.h"
#include "fuzz/StartedProgram.h"
#include "nav/Search.h"
#include "nav/Suggest.h"
#include "platform/Text.h"

namespace {

using namespace kivo;

// Every piece starts where a character of the whole starts.
void CheckPieces(const std::vector<std::string>& pieces, const std::string& whole) {
  std::string joined;
  for (const std::string& p : pieces) joined += p;
  FUZZ_CHECK(joined == whole);
  size_t at = 0, boundary = 0;
  for (const std::string& p : pieces) {
    while (boundary < at) boundary += static_cast<size_t>(text::CharLenAt(whole, boundary));
    FUZZ_CHECK(boundary == at);
    at += p.size();
  }
}

bool SameLetters(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> f = fuzz::Fields(data, size, 2);
  const std::string& stored = f[0];
  const std::string& title = f[1];
  const std::string& typed = f[2];

  // The decision alone, with the default search address.
  const std::string loaded = AddressForTyped(typed, kDefaultSearchTemplate);
  FUZZ_CHECK(IsSearchText(typed) == fuzz::Searched(typed));
  if (fuzz::Searched(typed))
    FUZZ_CHECK(fuzz::IsSearchFor(loaded, typed));
  else
    FUZZ_CHECK(loaded == (typed.find(':') == std::string::npos ? "http://" + typed : typed));

  // The words: no space in any, and nothing but the spaces lost.
  const std::vector<std::string> words = WordsOf(typed);
  std::vector<std::string> spaced;
  std::string rest;
  for (size_t i = 0; i < typed.size();) {
    const size_t n = static_cast<size_t>(text::CharLenAt(typed, i));
    const std::string c = typed.substr(i, n);
    if (c != " " && c != test::Gb("　")) rest += c;
    i += n;
  }
  std::string joined;
  for (const std::string& w : words) {
    FUZZ_CHECK(!w.empty() && w.find(' ') == std::string::npos);
    joined += w;
  }
  FUZZ_CHECK(joined == rest);

  // The marks: the title put back together, each marked piece one of the words.
  const MarkedLine marked = MarkWords(title, words);
  CheckPieces(marked, title);
  for (size_t i = 1; i < marked.size(); i += 2) {
    std::string piece = marked[i];
    // A marked piece is a run of words back to back.
    while (!piece.empty()) {
      size_t longest = 0;
      for (const std::string& w : words)
        if (w.size() > longest && SameLetters(piece.substr(0, w.size()), w)) longest = w.size();
      FUZZ_CHECK(longest > 0);
      piece.erase(0, longest);
    }
  }

  // Typed into the real handlers, with that search address stored and that page visited.
  static fuzz::StartedProgram started;
  test::FakePlatform& fake = started.fake;
  fake.log.clear();
  fake.errors.clear();
  fake.ini.IniWrite(fake.runDirectory + "/Set save.ini", test::Gb("搜索配置"), test::Gb("搜索网址"),
                    stored);
  fake.historyStore.ForgetAll();
  fake.historyStore.RecordVisit("http://127.0.0.1/" + title.substr(0, 64), title, "");
  // The very text the program last wrote into the bar is none of the user's: no list.
  const bool own = typed == started.program.front.address;
  fake.windows.SetText(started.edit, typed);
  fake.Fire(started.edit, Event::TextChanged);
  const std::vector<SuggestionRow>& rows = fake.Control(started.edit).suggestions;
  FUZZ_CHECK(rows.size() <= kSuggestionRows);
  FUZZ_CHECK(rows.empty() == (words.empty() || own));
  FUZZ_CHECK(fake.suggestions.ChosenSuggestion(started.edit) == (rows.empty() ? -1 : 0));
  EventArgs enter;
  enter.keyCode = 13;
  fake.Fire(started.edit, Event::KeyReleased, enter);
  const std::string went = fake.Control(started.box).addressAsked;
  const size_t s = stored.find("%s");
  // A search address whose only "%" is the "%s" at its end: the words end it.
  const bool plain = s != std::string::npos && s + 2 == stored.size() && stored.find('%') == s;
  if (!fuzz::Searched(typed))
    FUZZ_CHECK(went == loaded);
  else if (s == std::string::npos || stored.empty())
    FUZZ_CHECK(fuzz::IsSearchFor(went, typed));  // no "%s": the default
  else if (plain)
    FUZZ_CHECK(fuzz::IsSearchFor(went, typed, stored.substr(0, s)));
  FUZZ_CHECK(fake.suggestions.ChosenSuggestion(started.edit) == -1);
  return 0;
}
