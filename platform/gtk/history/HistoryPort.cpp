// The History role, kept in memory for the run.
#include "platform/gtk/history/HistoryPort.h"

#include <glibmm/main.h>

#include <algorithm>
#include <cctype>
#include <ctime>

namespace kivo::gtk {

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

void HistoryPort::RecordVisit(const std::string& address, const std::string& title,
                              const std::string& readings) {
  const std::int64_t now = std::time(nullptr);
  auto kept = std::find_if(m_kept.begin(), m_kept.end(),
                           [&](const Kept& k) { return k.entry.address == address; });
  if (kept == m_kept.end()) {
    m_kept.push_back(Kept{HistoryEntry{m_nextId++, address, title, now, 1}, readings});
  } else {
    kept->entry.title = title;
    kept->entry.lastVisit = now;
    ++kept->entry.visits;
    kept->readings = readings;
  }
  Changed();
}

void HistoryPort::Retitle(const std::string& address, const std::string& title,
                          const std::string& readings) {
  for (Kept& kept : m_kept) {
    if (kept.entry.address != address) continue;
    kept.entry.title = title;
    kept.readings = readings;
    Changed();
  }
}

std::vector<HistoryEntry> HistoryPort::Matching(const std::vector<std::string>& words) const {
  std::vector<HistoryEntry> found;
  for (const Kept& kept : m_kept) {
    const std::string haystack =
        Lower(kept.entry.address + "\n" + kept.entry.title + "\n" + kept.readings);
    if (std::all_of(words.begin(), words.end(), [&](const std::string& word) {
          return haystack.find(Lower(word)) != std::string::npos;
        })) {
      found.push_back(kept.entry);
    }
  }
  return found;
}

std::vector<HistoryEntry> HistoryPort::Find(const std::vector<std::string>& words,
                                            std::size_t limit) {
  if (words.empty()) return {};
  std::vector<HistoryEntry> found = Matching(words);
  std::stable_sort(found.begin(), found.end(), [](const HistoryEntry& a, const HistoryEntry& b) {
    return a.visits != b.visits ? a.visits > b.visits : a.lastVisit > b.lastVisit;
  });
  if (found.size() > limit) found.resize(limit);
  return found;
}

std::vector<HistoryEntry> HistoryPort::Recent(const std::vector<std::string>& words,
                                              std::size_t limit) {
  std::vector<HistoryEntry> found = Matching(words);
  std::stable_sort(found.begin(), found.end(), [](const HistoryEntry& a, const HistoryEntry& b) {
    return a.lastVisit > b.lastVisit;
  });
  if (found.size() > limit) found.resize(limit);
  return found;
}

void HistoryPort::Forget(std::int64_t id) {
  std::erase_if(m_kept, [id](const Kept& kept) { return kept.entry.id == id; });
  Changed();
}

void HistoryPort::ForgetAll() {
  m_kept.clear();
  Changed();
}

void HistoryPort::Changed() {
  if (!m_changed) return;
  // From the loop, as the lasting store tells it once a write has landed.
  Glib::signal_idle().connect_once([this] {
    if (m_changed) m_changed();
  });
}

}  // namespace kivo::gtk
