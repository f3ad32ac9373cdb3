// The session's writing thread.
#include "platform/gtk/session/SessionWriter.h"

#include <cstdio>

namespace kivo::gtk {

// Passes session bytes through a one-place slot to a thread that writes them via SessionFolder;
// Finish joins that thread before its own write, so two writes never overlap.
SessionWriter::SessionWriter(SessionFolder& folder)
    : m_folder(folder), m_thread([this] { Work(); }) {}

SessionWriter::~SessionWriter() {
  Stop();
}

void SessionWriter::Hand(std::string bytes) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending = std::move(bytes);
  }
  m_wake.notify_one();
}

void SessionWriter::Finish(const std::string& bytes) {
  Stop();
  if (!m_folder.Write(bytes)) std::fprintf(stderr, "kivo: cannot save the session\n");
}

void SessionWriter::Stop() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_one();
  if (m_thread.joinable()) m_thread.join();
}

void SessionWriter::Work() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_pending.has_value() || m_stopping; });
    // Pending bytes are looked at before the stop flag, so a stop still writes what was handed
    // over. The mutex is released during the write, so Hand does not wait for the disk.
    if (m_pending) {
      std::string bytes = std::move(*m_pending);
      m_pending.reset();
      lock.unlock();
      if (!m_folder.Write(bytes)) std::fprintf(stderr, "kivo: cannot save the session\n");
      lock.lock();
      continue;
    }
    if (m_stopping) return;
  }
}

}  // namespace kivo::gtk
