// Writes this run's session on a thread of its own, so that the window never waits for the
// disk: the newest bytes handed over are written, those overtaken meanwhile are skipped.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/gtk/session/SessionFolder.h"

namespace kivo::gtk {

class SessionWriter {
 public:
  explicit SessionWriter(SessionFolder& folder);
  ~SessionWriter();  // stops, writing what was handed over
  SessionWriter(const SessionWriter&) = delete;
  SessionWriter& operator=(const SessionWriter&) = delete;

  void Hand(std::string bytes);
  // Waits until everything handed over is written, then writes bytes here and now; the
  // thread is gone afterwards.
  void Finish(const std::string& bytes);

 private:
  void Work();
  void Stop();

  SessionFolder& m_folder;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::optional<std::string> m_pending;
  bool m_stopping = false;
  std::thread m_thread;
};

}  // namespace kivo::gtk
