// The double's history.
#include "tests/support/fake/FakeHistory.h"

#include <algorithm>
#include <cctype>

namespace kivo::test {

namespace {

// Works byte by byte. The cast matters because tolower is undefined for negative char values other
// than EOF.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// Keeps one entry per address. A repeat visit updates the title, time, count and readings under
// the same id; a new address is appended with a count of 1. readings runs parallel to entries, so
// both are changed before Changed tells the listeners.
void FakeHistory::RecordVisit(const std::string& address, const std::string& title,
                              const std::string& readingsOfTitle) {
  m_store.log.push_back("RecordVisit " + address);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].address != address) continue;
    entries[i].title = title;
    entries[i].lastVisit = nowSeconds;
    ++entries[i].visits;
    readings[i] = readingsOfTitle;
    Changed();
    return;
  }
  entries.push_back(HistoryEntry{m_nextId++, address, title, nowSeconds, 1});
  readings.push_back(readingsOfTitle);
  Changed();
}

// Leaves the visit time and count alone, so a new title doesn't move the entry in Find or Recent.
// An unknown address tells nobody.
void FakeHistory::Retitle(const std::string& address, const std::string& title,
                          const std::string& readingsOfTitle) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].address != address) continue;
    entries[i].title = title;
    readings[i] = readingsOfTitle;
    Changed();
  }
}

bool FakeHistory::Matches(std::size_t index, const std::vector<std::string>& words) const {
  // The newlines keep a word from matching across two fields.
  const std::string haystack =
      Lower(entries[index].address + "\n" + entries[index].title + "\n" + readings[index]);
  // Words may match in different fields and in any order, but all must be found. An empty list
  // matches every entry.
  return std::all_of(words.begin(), words.end(), [&](const std::string& word) {
    return haystack.find(Lower(word)) != std::string::npos;
  });
}

std::vector<HistoryEntry> FakeHistory::Find(const std::vector<std::string>& words,
                                            std::size_t limit) {
  std::vector<HistoryEntry> found;
  // Without this check an empty list would match everything, as it does in Recent.
  if (words.empty()) return found;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (Matches(i, words)) found.push_back(entries[i]);
  }
  std::stable_sort(found.begin(), found.end(), [](const HistoryEntry& a, const HistoryEntry& b) {
    // Visits rank first and the last visit breaks ties: 3 visits long ago come before 2 visits
    // just now. Full ties keep the order of entries.
    return a.visits != b.visits ? a.visits > b.visits : a.lastVisit > b.lastVisit;
  });
  if (found.size() > limit) found.resize(limit);
  return found;
}

std::vector<HistoryEntry> FakeHistory::Recent(const std::vector<std::string>& words,
                                              std::size_t limit) {
  std::vector<HistoryEntry> found;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (Matches(i, words)) found.push_back(entries[i]);
  }
  std::stable_sort(found.begin(), found.end(), [](const HistoryEntry& a, const HistoryEntry& b) {
    return a.lastVisit > b.lastVisit;
  });
  // Cut after sorting, so the latest entries are the ones kept.
  if (found.size() > limit) found.resize(limit);
  return found;
}

void FakeHistory::Forget(std::int64_t id) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].id != id) continue;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    // Must erase the same index as above, or later entries would be matched by their neighbours'
    // readings.
    readings.erase(readings.begin() + static_cast<std::ptrdiff_t>(i));
    Changed();
    return;
  }
}

void FakeHistory::ForgetAll() {
  m_store.log.push_back("ForgetAllHistory");
  // m_nextId isn't reset, so an id from before the clearing isn't given out again.
  entries.clear();
  readings.clear();
  Changed();
}

bool FakeHistory::TakeStartedAnew() {
  // Reading clears the flag: a second call gives false until FoundBroken sets it again.
  const bool was = startedAnew;
  startedAnew = false;
  return was;
}

void FakeHistory::Changed() {
  const auto listeners = m_changed;  // a listener may add another
  // A listener added during this round is first called at the next change.
  for (const auto& listener : listeners) listener();
}

}  // namespace kivo::test
