// The writer thread.
#include "platform/gtk/history/HistoryWriter.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/gtk/history/HistoryFile.h"

namespace kivo::gtk {

namespace {

constexpr long long kDaySeconds = 24 * 60 * 60;
constexpr long long kExpiryGapSeconds = 60 * 60;  // a long run drops old entries hourly
constexpr auto kRetryGap = std::chrono::milliseconds(200);
constexpr size_t kMostWaiting = 10000;  // writes kept while there is no file to write them to

bool Busy(int code) {
  code &= 0xFF;
  return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

}  // namespace

HistoryWriter::HistoryWriter(std::string path, Hooks hooks)
    : m_path(std::move(path)), m_hooks(std::move(hooks)) {}

HistoryWriter::~HistoryWriter() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void HistoryWriter::Start() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_thread.joinable() && !m_stopping) m_thread = std::thread([this] { Loop(); });
}

void HistoryWriter::Post(Write write) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(std::move(write));
  }
  m_wake.notify_one();
  Start();
}

bool HistoryWriter::Open() {
  OpenedHistory opened = OpenHistoryFile(m_path);
  if (!opened.db) {
    if (!m_saidUnusable) std::fprintf(stderr, "kivo: history not kept: %s\n", opened.error.c_str());
    m_saidUnusable = true;
    return false;
  }
  m_store = std::make_unique<HistoryStore>(opened.db);
  ExpireIfDue();
  if (m_hooks.opened) m_hooks.opened(true, opened.startedAnew);
  return true;
}

void HistoryWriter::ExpireIfDue() {
  const long long now = std::time(nullptr);
  if (now - m_expiredAt < kExpiryGapSeconds) return;
  if (m_store->ExpireBefore(now - kHistoryDays * kDaySeconds)) m_expiredAt = now;
}

bool HistoryWriter::Land(std::deque<Write>& batch) {
  if (!m_store->Begin()) return !Busy(m_store->lastCode());
  for (const Write& write : batch) {
    if (write(*m_store)) continue;
    if (Busy(m_store->lastCode())) {
      m_store->Rollback();
      return false;
    }
    // One write SQLite refuses (the disk full, say) does not hold back the others.
    std::fprintf(stderr, "kivo: a history write failed: %s\n", m_store->error().c_str());
  }
  if (m_store->Commit()) return true;
  const bool busy = Busy(m_store->lastCode());
  if (!busy) std::fprintf(stderr, "kivo: history not written: %s\n", m_store->error().c_str());
  m_store->Rollback();
  return !busy;
}

void HistoryWriter::Loop() {
  bool opened = Open();
  if (!opened && m_hooks.opened) m_hooks.opened(false, false);
  int triesAtEnd = 0;
  std::unique_lock<std::mutex> lock(m_mutex);
  while (true) {
    m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
    if (m_queue.empty()) return;  // stopping, and everything written
    std::deque<Write> batch;
    batch.swap(m_queue);
    lock.unlock();
    if (!opened) opened = Open();
    const bool done = opened && Land(batch);
    if (done) {
      ExpireIfDue();
      if (m_hooks.landed) m_hooks.landed();
    }
    lock.lock();
    if (done) continue;
    // No file to write to, or a lock held past every try: at the end of the run this gives up.
    if (m_stopping && ++triesAtEnd >= 3) return;
    // Busy past the time-out, or no file yet: the batch goes first next time.
    m_queue.insert(m_queue.begin(), batch.begin(), batch.end());
    if (m_queue.size() > kMostWaiting)
      m_queue.erase(m_queue.begin(), m_queue.end() - static_cast<long>(kMostWaiting));
    lock.unlock();
    std::this_thread::sleep_for(kRetryGap);
    lock.lock();
  }
}

}  // namespace kivo::gtk
