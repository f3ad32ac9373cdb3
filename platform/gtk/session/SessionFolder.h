// The folder of saved sessions: one file per running copy of the program, named by an id of
// its run and held by a lock on a file beside it while the copy runs, so that copies never
// write each other's and a start tells the sessions of copies that have ended (their locks
// are free) from those still running.
#pragma once

#include <string>

namespace kivo::gtk {

class SessionFolder {
 public:
  // folder: made (mode 0700) when it does not exist.
  explicit SessionFolder(std::string folder);
  ~SessionFolder();
  SessionFolder(const SessionFolder&) = delete;
  SessionFolder& operator=(const SessionFolder&) = delete;

  // The bytes of the session of the copy that ended last, "" when none; the sessions of
  // copies that ended before it are removed.
  std::string TakePrevious();
  // Removes every session of a copy that has ended; this run's stays.
  void ForgetEnded();
  // Replaces this run's session whole (written to a temporary file, flushed, renamed), or
  // removes it for "". Safe from another thread than the others' callers.
  bool Write(const std::string& bytes);
  // The run ends keeping nothing: its files go.
  void EndWithout();

  const std::string& Folder() const { return m_folder; }
  std::string OwnFile() const { return m_folder + "/" + m_id + ".session"; }

 private:
  std::string m_folder;
  std::string m_id;  // this run's
  int m_lock = -1;   // held for the whole run
};

}  // namespace kivo::gtk
