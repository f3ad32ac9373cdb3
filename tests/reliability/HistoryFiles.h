// The history's file as the tests meet it: a private folder, the real port over a file in it,
// waits on GLib's loop for what has landed, and the file read with SQLite itself.
#pragma once

#include <glib.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/gtk/history/HistoryPort.h"

namespace kivo::test {

// Runs GLib's default loop until done, or deadlineMs (times room for a busy machine) pass.
inline bool LoopUntil(const std::function<bool()>& done, int deadlineMs = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs) * 3;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    if (!g_main_context_iteration(nullptr, FALSE))
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// A folder of its own, removed with it.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/kivo-history-XXXXXX";
    if (mkdtemp(pattern)) m_path = pattern;
  }
  ~TempFolder() { std::filesystem::remove_all(m_path); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// The real port on a file, opened, counting the changes it tells.
struct OpenHistory {
  explicit OpenHistory(std::string file) : path(std::move(file)) { Open(); }
  OpenHistory(const OpenHistory&) = delete;
  OpenHistory& operator=(const OpenHistory&) = delete;
  // The store closed, every write it was asked for landed, and opened again: a restart.
  void Restart() {
    port.reset();
    Open();
  }
  gtk::HistoryPort& operator*() { return *port; }
  gtk::HistoryPort* operator->() { return port.get(); }

  const std::string path;
  std::unique_ptr<gtk::HistoryPort> port;
  bool opened = false;
  int changes = 0;

 private:
  void Open() {
    port = std::make_unique<gtk::HistoryPort>(path);
    port->OnChanged([this] { ++changes; });
    port->Start();
    opened = LoopUntil([this] { return port->Ready(); });
  }
};

// One SQL statement on the file with a connection of the test's own; its rows' first columns.
inline std::vector<std::string> Sql(const std::string& path, const std::string& sql) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 10000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
      while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(statement, 0);
        rows.push_back(text ? reinterpret_cast<const char*>(text) : "");
      }
    } else {
      rows.push_back(std::string("error: ") + sqlite3_errmsg(db));
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close_v2(db);
  return rows;
}

}  // namespace kivo::test
