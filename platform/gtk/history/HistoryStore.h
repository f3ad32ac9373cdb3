// The history's queries over one SQLite connection, in UTF-8: what the writer thread writes and
// the window reads. Not shared between threads: each thread has its own.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/History.h"

namespace kivo::gtk {

class HistoryStore {
 public:
  explicit HistoryStore(sqlite3* db) : m_db(db) {}  // takes the connection
  ~HistoryStore();
  HistoryStore(const HistoryStore&) = delete;
  HistoryStore& operator=(const HistoryStore&) = delete;

  // Writes, each within the transaction the caller holds. False when SQLite refused; error()
  // then says why.
  bool Begin();  // BEGIN IMMEDIATE: the write lock now, waiting the busy time-out for it
  bool Commit();
  void Rollback();
  bool RecordVisit(const std::string& address, const std::string& title,
                   const std::string& readings, std::int64_t now);
  bool Retitle(const std::string& address, const std::string& title, const std::string& readings);
  bool Forget(std::int64_t id);
  bool ForgetAll();
  bool ExpireBefore(std::int64_t time);
  // Hands the file's journal back to it (after clearing: nothing forgotten stays in it).
  void Checkpoint();

  // Entries whose text holds every word (UTF-8; Latin letters in any case).
  std::vector<HistoryEntry> Find(const std::vector<std::string>& words, std::size_t limit);
  std::vector<HistoryEntry> Recent(const std::vector<std::string>& words, std::size_t limit);

  int lastCode() const { return m_code; }
  std::string error() const;

 private:
  sqlite3_stmt* Statement(const std::string& sql);
  bool Run(const std::string& sql, const std::vector<std::string>& texts,
           const std::vector<std::int64_t>& numbers = {});
  std::vector<HistoryEntry> Query(const std::string& sql, const std::vector<std::string>& texts,
                                  std::int64_t limit);
  std::vector<HistoryEntry> Matching(const std::vector<std::string>& words, const char* order,
                                     const char* index, std::size_t limit);

  sqlite3* m_db;
  std::map<std::string, sqlite3_stmt*> m_statements;
  int m_code = SQLITE_OK;
};

// address, title and readings as the store finds them: on lines of their own, the ASCII
// letters in lower case.
std::string FoldedText(const std::string& address, const std::string& title,
                       const std::string& readings);

}  // namespace kivo::gtk
