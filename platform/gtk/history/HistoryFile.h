// The history's SQLite file: $XDG_DATA_HOME/kivo-browser/history.sqlite, in WAL mode so that
// two running copies both write and a killed one leaves a whole file; a file that cannot be
// read or fails its integrity check is moved aside and a new one begun.
#pragma once

#include <sqlite3.h>

#include <string>

namespace kivo::gtk {

// Where the history lives; the folder is made (mode 0700) when missing.
std::string HistoryPath();

struct OpenedHistory {
  sqlite3* db = nullptr;     // the caller's to close; null when no store could be had at all
  bool startedAnew = false;  // the file was broken and moved aside as <path>.broken-<time>
  std::string error;         // why db is null
};

// Opens the file for writing, made with its tables when missing, and checks it
// (PRAGMA integrity_check): the store the writer uses.
OpenedHistory OpenHistoryFile(const std::string& path);

// Another connection to a file the writer has opened, for reading beside it.
sqlite3* OpenHistoryReader(const std::string& path);

}  // namespace kivo::gtk
