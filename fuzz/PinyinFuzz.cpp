// Chinese titles found by pinyin: the readings of any title are letters a-z in words parted by
// single spaces, the whole readings first and the initials after them, as many initials as
// characters in runs of two or more; and the store finds a page by any words exactly when its
// folded text (address, title, readings; ASCII letters in lower case) holds every one of them,
// whether a word goes through the trigram index or the scan.
// Input: the title (GB18030), NUL, then the typed words (GB18030, parted by spaces).
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzInput.h"
#include "history/Pinyin.h"
#include "platform/Text.h"
#include "platform/gtk/Convert.h"
#include "platform/gtk/history/HistoryFile.h"
#include "platform/gtk/history/HistoryStore.h"

namespace {

using namespace kivo;

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t space = std::min(text.find(' ', at), text.size());
    if (space > at) words.push_back(text.substr(at, space - at));
    at = space + 1;
  }
  return words;
}

void CheckReadings(const std::string& title, const std::string& readings) {
  for (char c : readings) FUZZ_CHECK((c >= 'a' && c <= 'z') || c == ' ');
  FUZZ_CHECK(readings.find("  ") == std::string::npos);
  FUZZ_CHECK(readings.empty() || (readings.front() != ' ' && readings.back() != ' '));
  // The characters read, run by run, as the table gives them one by one.
  std::vector<std::vector<std::string>> runs(1);
  int read = 0;
  for (size_t i = 0; i < title.size() && read < kReadingsOf;) {
    const auto length = static_cast<size_t>(text::CharLenAt(title, i));
    const std::string reading(ReadingOf(std::string_view(title).substr(i, length)));
    i += length;
    if (reading.empty()) {
      if (!runs.back().empty()) runs.emplace_back();
      continue;
    }
    FUZZ_CHECK(reading.size() <= 6);
    runs.back().push_back(reading);
    ++read;
  }
  std::string whole, initials;
  for (const auto& run : runs) {
    if (run.empty()) continue;
    whole += (whole.empty() ? "" : " ");
    for (const std::string& r : run) whole += r;
    if (run.size() > 1) {
      initials += ' ';
      for (const std::string& r : run) initials += r[0];
    }
  }
  FUZZ_CHECK(readings == whole + initials);
}

gtk::HistoryStore& Store() {
  static std::unique_ptr<gtk::HistoryStore> store = [] {
    const gtk::OpenedHistory opened = gtk::OpenHistoryFile(fuzz::Folder() + "/history.sqlite");
    FUZZ_CHECK(opened.db != nullptr);
    return std::make_unique<gtk::HistoryStore>(opened.db);
  }();
  return *store;
}

std::string NoNul(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
  return text;
}

void CheckFound(const std::string& title, const std::string& readings, const std::string& typed) {
  const std::string address = "http://fuzz.example/";
  const std::string utf8Title = NoNul(gtk::ToUtf8(title));
  std::vector<std::string> words;
  for (const std::string& word : Split(NoNul(gtk::ToUtf8(typed)))) words.push_back(word);
  gtk::HistoryStore& store = Store();
  FUZZ_CHECK(store.Begin());
  FUZZ_CHECK(store.ForgetAll());
  FUZZ_CHECK(store.RecordVisit(address, utf8Title, readings, 1'800'000'000));
  FUZZ_CHECK(store.Commit());
  const std::string folded = gtk::FoldedText(address, utf8Title, readings);
  bool all = !words.empty();
  for (const std::string& word : words)
    all = all &&
          folded.find(gtk::FoldedText(word, "", "").substr(0, word.size())) != std::string::npos;
  const std::vector<HistoryEntry> found = store.Find(words, 8);
  FUZZ_CHECK(found.size() == (all ? 1u : 0u));
  if (all) FUZZ_CHECK(found[0].title == utf8Title && found[0].address == address);
  FUZZ_CHECK(store.Recent(words, 8).size() == (all || words.empty() ? 1u : 0u));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> fields = fuzz::Fields(data, size, 1);
  const std::string& title = fields[0];
  const std::string readings = ReadingsOf(title);
  CheckReadings(title, readings);
  if (size <= 4096) CheckFound(title, readings, fields[1]);
  return 0;
}
