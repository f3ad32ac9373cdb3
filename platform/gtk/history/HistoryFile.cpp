// Opening the history file: WAL, a busy time-out, the tables, and the check at start.
#include "platform/gtk/history/HistoryFile.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cstdio>

namespace kivo::gtk {

namespace {

// A second copy writing at the same moment holds the lock for a few milliseconds; the writer
// waits this long for it before it tries the batch again later.
constexpr int kWriterBusyMs = 5000;
// The window's reads wait no longer than this for a checkpoint or a recovery in progress.
constexpr int kReaderBusyMs = 200;

// Every page once, its latest title, its readings and its text folded to lower-case for
// finding (address, title and readings on lines of their own); a trigram index over that text
// for words of three characters or more, and the two orders (ranking, newest first) with the
// text beside them, so that shorter words are found by one pass over an index alone.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS pages(
  id INTEGER PRIMARY KEY,
  address TEXT NOT NULL UNIQUE,
  title TEXT NOT NULL DEFAULT '',
  readings TEXT NOT NULL DEFAULT '',
  folded TEXT NOT NULL DEFAULT '',
  last_visit INTEGER NOT NULL,
  visits INTEGER NOT NULL DEFAULT 1);
CREATE INDEX IF NOT EXISTS pages_rank ON pages(visits DESC, last_visit DESC, folded);
CREATE INDEX IF NOT EXISTS pages_recent ON pages(last_visit DESC, folded);
CREATE VIRTUAL TABLE IF NOT EXISTS pages_text
  USING fts5(folded, content='', tokenize='trigram case_sensitive 1');
CREATE TRIGGER IF NOT EXISTS pages_added AFTER INSERT ON pages BEGIN
  INSERT INTO pages_text(rowid, folded) VALUES (new.id, new.folded);
END;
CREATE TRIGGER IF NOT EXISTS pages_removed AFTER DELETE ON pages BEGIN
  INSERT INTO pages_text(pages_text, rowid, folded) VALUES ('delete', old.id, old.folded);
END;
CREATE TRIGGER IF NOT EXISTS pages_refolded AFTER UPDATE OF folded ON pages BEGIN
  INSERT INTO pages_text(pages_text, rowid, folded) VALUES ('delete', old.id, old.folded);
  INSERT INTO pages_text(rowid, folded) VALUES (new.id, new.folded);
END;
)sql";

bool Broken(int code) {
  code &= 0xFF;
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_CANTOPEN ||
         code == SQLITE_PERM || code == SQLITE_AUTH || code == SQLITE_IOERR ||
         code == SQLITE_FORMAT || code == SQLITE_READONLY;
}

// The first column of the statement's first row, "" when it has none.
std::string FirstValue(sqlite3* db, const char* sql, int* code) {
  sqlite3_stmt* statement = nullptr;
  *code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  std::string value;
  if (*code == SQLITE_OK) {
    *code = sqlite3_step(statement);
    if (*code == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(statement, 0);
      value = text ? reinterpret_cast<const char*>(text) : "";
      *code = SQLITE_OK;
    } else if (*code == SQLITE_DONE) {
      *code = SQLITE_OK;
    }
  }
  sqlite3_finalize(statement);
  return value;
}

// Opens, checks and readies the file. Returns SQLITE_OK, or the code that shows it is broken
// (or busy, or unusable for another reason) with db closed.
int TryOpen(const std::string& path, sqlite3** out, std::string* why) {
  sqlite3* db = nullptr;
  int code =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](int c) {
    *why = db ? sqlite3_errmsg(db) : sqlite3_errstr(c);
    sqlite3_close_v2(db);
    return c == SQLITE_OK ? SQLITE_CORRUPT : c;
  };
  if (code != SQLITE_OK) return fail(code);
  sqlite3_busy_timeout(db, kWriterBusyMs);
  sqlite3_extended_result_codes(db, 0);
  const std::string mode = FirstValue(db, "PRAGMA journal_mode=WAL", &code);
  if (code != SQLITE_OK) return fail(code);
  if (mode != "wal") return fail(SQLITE_CANTOPEN);
  const std::string check = FirstValue(db, "PRAGMA integrity_check(1)", &code);
  if (code != SQLITE_OK) return fail(code);
  if (check != "ok") {
    *why = "integrity_check: " + check;
    sqlite3_close_v2(db);
    return SQLITE_CORRUPT;
  }
  // A kill may lose the transaction being written, never one that was committed.
  code = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (code == SQLITE_OK) code = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) return fail(code);
  *out = db;
  return SQLITE_OK;
}

// <path>.broken-20261219-143005, numbered when that name is taken.
std::string AsideName(const std::string& path) {
  GDateTime* now = g_date_time_new_now_local();
  gchar* stamp = g_date_time_format(now, "%Y%m%d-%H%M%S");
  g_date_time_unref(now);
  std::string name = path + ".broken-" + stamp;
  g_free(stamp);
  const std::string base = name;
  for (int n = 2; g_file_test(name.c_str(), G_FILE_TEST_EXISTS); ++n)
    name = base + "-" + std::to_string(n);
  return name;
}

bool MoveAside(const std::string& path) {
  const std::string aside = AsideName(path);
  if (g_rename(path.c_str(), aside.c_str()) != 0) return false;
  // Its journal belongs to it: kept beside it, and no longer read into the new file.
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string from = path + suffix;
    if (g_file_test(from.c_str(), G_FILE_TEST_EXISTS))
      g_rename(from.c_str(), (aside + suffix).c_str());
  }
  return true;
}

// Another copy making or checking the file at the same moment can hold a lock that SQLite's
// busy handler does not wait for (a read that would have to become a write, as the tables are
// made): the open is tried again for as long as a write waits.
int TryOpenWhileBusy(const std::string& path, sqlite3** out, std::string* why) {
  const gint64 until = g_get_monotonic_time() + gint64{kWriterBusyMs} * 1000;
  while (true) {
    const int code = TryOpen(path, out, why);
    const int primary = code & 0xFF;
    if ((primary != SQLITE_BUSY && primary != SQLITE_LOCKED) || g_get_monotonic_time() >= until)
      return code;
    g_usleep(20 * 1000);
  }
}

}  // namespace

std::string HistoryPath() {
  gchar* folder = g_build_filename(g_get_user_data_dir(), "kivo-browser", nullptr);
  if (g_mkdir_with_parents(folder, 0700) == 0) g_chmod(folder, 0700);
  gchar* file = g_build_filename(folder, "history.sqlite", nullptr);
  std::string path = file;
  g_free(file);
  g_free(folder);
  return path;
}

OpenedHistory OpenHistoryFile(const std::string& path) {
  OpenedHistory opened;
  int code = TryOpenWhileBusy(path, &opened.db, &opened.error);
  if (code == SQLITE_OK || !Broken(code)) return opened;
  // Only a file that is there can be broken; a folder that cannot be written is not.
  if (!g_file_test(path.c_str(), G_FILE_TEST_EXISTS) || !MoveAside(path)) return opened;
  std::fprintf(stderr, "kivo: the history file was broken (%s) and has been moved aside\n",
               opened.error.c_str());
  opened.startedAnew = true;
  code = TryOpen(path, &opened.db, &opened.error);
  return opened;
}

sqlite3* OpenHistoryReader(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kReaderBusyMs);
  // The index is read whole for short words: mapped, it is read without a copy per page.
  sqlite3_exec(db, "PRAGMA mmap_size=268435456; PRAGMA cache_size=-16000", nullptr, nullptr,
               nullptr);
  return db;
}

}  // namespace kivo::gtk
