// The pages the user has visited, kept across runs: what the address bar suggests from and what
// the history window lists. Texts are the program's own (GB18030); times are seconds since the
// epoch, UTC.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kivo {

// One page of the history: an address, its latest title and how it was visited.
struct HistoryEntry {
  std::int64_t id = 0;  // the store's own, for Forget
  std::string address;  // the final address, after redirects
  std::string title;    // the latest title seen ("" when the page has none)
  std::int64_t lastVisit = 0;
  int visits = 0;  // how many loads finished at this address
  friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

class History {
 public:
  virtual ~History() = default;

  // A load finished at address, now. readings: the title's Mandarin readings, whole and by
  // initials (for example "baiduyixia bdyx"), which Find matches as it matches the title.
  // Never blocks the window: the write may land a moment later.
  virtual void RecordVisit(const std::string& address, const std::string& title,
                           const std::string& readings) = 0;
  // The page at address changed its title.
  virtual void Retitle(const std::string& address, const std::string& title,
                       const std::string& readings) = 0;

  // Up to limit entries whose address, title or readings contain every word (Latin letters
  // without regard to case), the most visited and most recent first. No words: none.
  virtual std::vector<HistoryEntry> Find(const std::vector<std::string>& words,
                                         std::size_t limit) = 0;
  // Up to limit entries, the latest visit first, filtered by words as Find (no words: all).
  virtual std::vector<HistoryEntry> Recent(const std::vector<std::string>& words,
                                           std::size_t limit) = 0;

  virtual void Forget(std::int64_t id) = 0;  // one entry
  virtual void ForgetAll() = 0;

  // changed runs, from the message loop, after a visit, a title, or a forgetting has landed,
  // and once the store found broken at start has been begun anew. Each call adds a listener,
  // kept for the run.
  virtual void OnChanged(std::function<void()> changed) = 0;

  // Set when the store was found broken at start and begun anew (once; then false).
  virtual bool TakeStartedAnew() = 0;
};

}  // namespace kivo
