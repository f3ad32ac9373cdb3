// The history's queries. A word of three characters or more is looked up in the trigram
// index; shorter words, and words too common for it, are read along the index of the order
// asked for (ranking or newest first), which holds the text: a common word stops at the first
// rows, a rare one costs one pass over the index alone.
#include "platform/gtk/history/HistoryStore.h"

#include <algorithm>

namespace kivo::gtk {

namespace {

// More matches than this in the trigram index: a word so common that the ranking order finds
// the first rows sooner than sorting every match.
constexpr int kIndexedMatches = 3000;

// Query reads these by position, so a SELECT passed to it needs five columns in this order; the
// probe in Matching fills the unused ones with '' and 0.
constexpr const char* kColumns = "id, address, title, last_visit, visits";

// Bytes of multi-byte UTF-8 characters are all 0x80 or above, so they pass through unchanged.
// Stored text and searched words must both go through here, because instr compares exact bytes.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Counts code points by skipping continuation bytes (10xxxxxx). "éa" is three bytes but two
// characters, too short to form a trigram.
size_t Characters(const std::string& utf8) {
  return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The words as FTS5 reads them: each a quoted phrase, all of them together.
std::string MatchExpression(const std::vector<std::string>& words) {
  std::string expression;
  // The words foo and a"b become "foo" "a""b". The space between phrases means AND, and inside the
  // quotes FTS5 operators such as OR or * are plain text.
  for (const std::string& word : words) {
    if (!expression.empty()) expression += ' ';
    expression += '"';
    for (char c : word) expression += c == '"' ? std::string("\"\"") : std::string(1, c);
    expression += '"';
  }
  return expression;
}

// Filters(2, 2) gives conditions on ?2 and ?3. Only placeholders enter the SQL, so words need no
// escaping and searches with the same number of words share a cached statement.
std::string Filters(size_t first, size_t count) {
  std::string sql;
  for (size_t i = 0; i < count; ++i)
    sql += " AND instr(folded, ?" + std::to_string(first + i) + ") > 0";
  return sql;
}

}  // namespace

std::string FoldedText(const std::string& address, const std::string& title,
                       const std::string& readings) {
  // The newline keeps a word from matching across two fields: an address ending in "ab" before a
  // title starting with "cd" is not found by "bc".
  return Lower(address + "\n" + title + "\n" + readings);
}

HistoryStore::~HistoryStore() {
  // Statements go first: sqlite3_close_v2 would keep the connection alive until the last of them
  // is finalized.
  for (auto& [sql, statement] : m_statements) sqlite3_finalize(statement);
  sqlite3_close_v2(m_db);
}

std::string HistoryStore::error() const {
  return sqlite3_errmsg(m_db);
}

// The map owns the statement and hands it out again for the same SQL, so callers must reset it
// after use. A failed prepare is not cached and is tried afresh next time; a cache hit leaves
// m_code as it was.
sqlite3_stmt* HistoryStore::Statement(const std::string& sql) {
  auto it = m_statements.find(sql);
  if (it != m_statements.end()) return it->second;
  sqlite3_stmt* statement = nullptr;
  m_code = sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr);
  if (m_code != SQLITE_OK) {
    sqlite3_finalize(statement);
    return nullptr;
  }
  return m_statements[sql] = statement;
}

bool HistoryStore::Run(const std::string& sql, const std::vector<std::string>& texts,
                       const std::vector<std::int64_t>& numbers) {
  sqlite3_stmt* statement = Statement(sql);
  if (!statement) return false;
  // Texts take ?1 onwards and numbers follow: RecordVisit binds four texts, so its time is ?5.
  int at = 1;
  for (const std::string& text : texts)
    sqlite3_bind_text(statement, at++, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  for (std::int64_t number : numbers) sqlite3_bind_int64(statement, at++, number);
  // The step's own code is kept for lastCode(). SQLITE_STATIC means SQLite holds pointers into
  // texts, so the bindings are cleared before returning.
  m_code = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return m_code == SQLITE_DONE || m_code == SQLITE_ROW;
}

bool HistoryStore::Begin() {
  return Run("BEGIN IMMEDIATE", {});
}

bool HistoryStore::Commit() {
  return Run("COMMIT", {});
}

void HistoryStore::Rollback() {
  // Some errors make SQLite roll back by itself, and a second ROLLBACK would then fail. Going
  // round Run leaves m_code at the code of the original failure.
  if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool HistoryStore::RecordVisit(const std::string& address, const std::string& title,
                               const std::string& readings, std::int64_t now) {
  // A third visit to an address leaves one row with the same id and visits = 3; "excluded" is the
  // row that would have been inserted.
  return Run(
      "INSERT INTO pages(address, title, readings, folded, last_visit, visits) "
      "VALUES (?1, ?2, ?3, ?4, ?5, 1) ON CONFLICT(address) DO UPDATE SET "
      "visits = visits + 1, last_visit = excluded.last_visit, title = excluded.title, "
      "readings = excluded.readings, folded = excluded.folded",
      {address, title, readings, FoldedText(address, title, readings)}, {now});
}

bool HistoryStore::Retitle(const std::string& address, const std::string& title,
                           const std::string& readings) {
  // IS NOT also compares NULLs. An unchanged title, or an address without a row, writes nothing
  // and still returns true.
  return Run(
      "UPDATE pages SET title = ?2, readings = ?3, folded = ?4 "
      "WHERE address = ?1 AND (title IS NOT ?2 OR readings IS NOT ?3)",
      {address, title, readings, FoldedText(address, title, readings)});
}

bool HistoryStore::Forget(std::int64_t id) {
  return Run("DELETE FROM pages WHERE id = ?1", {}, {id});
}

bool HistoryStore::ForgetAll() {
  return Run("DELETE FROM pages", {});
}

bool HistoryStore::ExpireBefore(std::int64_t time) {
  // An entry visited exactly at time stays.
  return Run("DELETE FROM pages WHERE last_visit < ?1", {}, {time});
}

void HistoryStore::Checkpoint() {
  // SQLite refuses a checkpoint while this connection has a transaction open, so it belongs after
  // Commit.
  sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

std::vector<HistoryEntry> HistoryStore::Query(const std::string& sql,
                                              const std::vector<std::string>& texts,
                                              std::int64_t limit) {
  // An empty result can mean no match or a failure; m_code is SQLITE_DONE only when the rows were
  // read to the end.
  std::vector<HistoryEntry> found;
  sqlite3_stmt* statement = Statement(sql);
  if (!statement) return found;
  int at = 1;
  for (const std::string& text : texts)
    sqlite3_bind_text(statement, at++, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  sqlite3_bind_int64(statement, at, limit);
  while ((m_code = sqlite3_step(statement)) == SQLITE_ROW) {
    auto text = [&](int column) {
      // The text must be fetched before its byte count, and copied, since the next step
      // invalidates the pointer.
      const auto* t = sqlite3_column_text(statement, column);
      return std::string(t ? reinterpret_cast<const char*>(t) : "",
                         static_cast<size_t>(sqlite3_column_bytes(statement, column)));
    };
    found.push_back(HistoryEntry{sqlite3_column_int64(statement, 0), text(1), text(2),
                                 sqlite3_column_int64(statement, 3),
                                 sqlite3_column_int(statement, 4)});
  }
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return found;
}

std::vector<HistoryEntry> HistoryStore::Matching(const std::vector<std::string>& words,
                                                 const char* order, const char* index,
                                                 std::size_t limit) {
  std::vector<std::string> indexed, scanned;
  for (const std::string& word : words) {
    if (word.empty()) continue;
    (Characters(word) >= 3 ? indexed : scanned).push_back(Lower(word));
  }
  // Without the cap a huge limit would turn negative, which SQLite takes as no limit.
  const auto count = static_cast<std::int64_t>(std::min<std::size_t>(limit, INT64_MAX));
  if (!indexed.empty()) {
    const std::string expression = MatchExpression(indexed);
    // Asks for 3001 rowids at most: 3000 still take the trigram route, 3001 prove there are too
    // many without counting the rest.
    const std::vector<HistoryEntry> many =
        Query("SELECT rowid, '', '', 0, 0 FROM pages_text WHERE pages_text MATCH ?1 LIMIT ?2",
              {expression}, kIndexedMatches + 1);
    // A failed probe returns few or no rows and would otherwise pass for a rare word.
    if (m_code != SQLITE_DONE) return {};
    if (many.size() <= static_cast<size_t>(kIndexedMatches)) {
      std::vector<std::string> texts{expression};
      texts.insert(texts.end(), scanned.begin(), scanned.end());
      // The expression is ?1, so with two short words the filters use ?2 and ?3 and the limit is
      // ?4.
      return Query(std::string("SELECT ") + kColumns +
                       " FROM pages WHERE id IN (SELECT rowid FROM pages_text WHERE pages_text "
                       "MATCH ?1)" +
                       Filters(2, scanned.size()) + " ORDER BY " + order + " LIMIT ?" +
                       std::to_string(texts.size() + 1),
                   texts, count);
    }
    // The long words now become instr filters too, numbered from ?1.
    scanned.insert(scanned.end(), indexed.begin(), indexed.end());
  }
  // WHERE 1 lets each filter start with AND. INDEXED BY makes the prepare fail if that index
  // cannot be used, so order and index must be changed together.
  return Query(std::string("SELECT ") + kColumns + " FROM pages INDEXED BY " + index + " WHERE 1" +
                   Filters(1, scanned.size()) + " ORDER BY " + order + " LIMIT ?" +
                   std::to_string(scanned.size() + 1),
               scanned, count);
}

std::vector<HistoryEntry> HistoryStore::Find(const std::vector<std::string>& words,
                                             std::size_t limit) {
  // all_of is true for an empty list as well, so no words find nothing here, while Recent answers
  // with the newest entries.
  if (std::all_of(words.begin(), words.end(), [](const std::string& w) { return w.empty(); }))
    return {};
  return Matching(words, "visits DESC, last_visit DESC", "pages_rank", limit);
}

std::vector<HistoryEntry> HistoryStore::Recent(const std::vector<std::string>& words,
                                               std::size_t limit) {
  if (std::all_of(words.begin(), words.end(), [](const std::string& w) { return w.empty(); }))
    return Query(std::string("SELECT ") + kColumns +
                     " FROM pages INDEXED BY pages_recent ORDER BY last_visit DESC LIMIT ?1",
                 {}, static_cast<std::int64_t>(std::min<std::size_t>(limit, INT64_MAX)));
  return Matching(words, "last_visit DESC", "pages_recent", limit);
}

}  // namespace kivo::gtk
