// The history's writer: one thread that opens the file (checking it, moving a broken one aside)
// and writes what the window hands it, each batch in one transaction, so the window never
// waits for the disk or for another running copy's lock.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/gtk/history/HistoryStore.h"

namespace kivo::gtk {

class HistoryWriter {
 public:
  using Write = std::function<bool(HistoryStore&)>;
  // Both run on the writer's thread: opened once the file is open (or found unusable), with
  // whether it was begun anew; landed after each batch that was written.
  struct Hooks {
    std::function<void(bool opened, bool startedAnew)> opened;
    std::function<void()> landed;
  };

  HistoryWriter(std::string path, Hooks hooks);
  ~HistoryWriter();  // writes what is still queued, then ends the thread
  HistoryWriter(const HistoryWriter&) = delete;
  HistoryWriter& operator=(const HistoryWriter&) = delete;

  void Start();  // the thread, once
  void Post(Write write);

 private:
  void Loop();
  bool Open();
  // Writes the batch; false when it is to be tried again later (another copy held the lock).
  bool Land(std::deque<Write>& batch);
  void ExpireIfDue();

  const std::string m_path;
  const Hooks m_hooks;
  std::unique_ptr<HistoryStore> m_store;  // the writer thread's own
  long long m_expiredAt = 0;
  bool m_saidUnusable = false;

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<Write> m_queue;
  bool m_stopping = false;
  std::thread m_thread;
};

// Entries older than this are dropped.
inline constexpr long long kHistoryDays = 90;

}  // namespace kivo::gtk
