// The History role: the texts meet UTF-8 here; the writer thread tells the loop what landed.
#include "platform/gtk/history/HistoryPort.h"

#include <glib.h>
#include <glibmm/main.h>

#include <ctime>
#include <mutex>

#include "platform/gtk/Convert.h"
#include "platform/gtk/Guarded.h"
#include "platform/gtk/history/HistoryFile.h"

namespace kivo::gtk {

// What the writer thread and the loop's callbacks share with the port; it outlives the port
// for as long as a callback still holds it.
struct HistoryPort::Shared {
  std::atomic<bool> ready{false};
  std::atomic<bool> startedAnew{false};
  std::atomic<bool> gone{false};                 // the port has ended: a late callback does nothing
  std::vector<std::function<void()>> listeners;  // the loop's only
  std::mutex mutex;
  guint pending = 0;  // the idle source that tells the listeners next, 0 for none

  // From any thread: the listeners run from the main loop, once for what has landed by then.
  static void TellLater(const std::shared_ptr<Shared>& shared) {
    std::lock_guard<std::mutex> lock(shared->mutex);
    if (shared->pending) return;
    shared->pending = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, &Shared::Tell,
                                      new std::shared_ptr<Shared>(shared), &Shared::Free);
  }
  // The port ends: a telling still waiting goes, and with it what it held.
  void Cancel() {
    std::lock_guard<std::mutex> lock(mutex);
    if (pending) g_source_remove(pending);
    pending = 0;
  }

 private:
  static gboolean Tell(gpointer data) {
    const std::shared_ptr<Shared>& shared = *static_cast<std::shared_ptr<Shared>*>(data);
    {
      std::lock_guard<std::mutex> lock(shared->mutex);
      shared->pending = 0;
    }
    if (!shared->gone) {
      const auto listeners = shared->listeners;  // a listener may add another
      for (const auto& listener : listeners) Guarded("history changed", listener);
    }
    return G_SOURCE_REMOVE;
  }
  static void Free(gpointer data) { delete static_cast<std::shared_ptr<Shared>*>(data); }
};

HistoryPort::HistoryPort(std::string path)
    : m_path(std::move(path)), m_shared(std::make_shared<Shared>()) {}

HistoryPort::~HistoryPort() {
  m_startLater.disconnect();
  m_shared->gone = true;
  m_writer.reset();  // writes what is queued
  m_shared->Cancel();
}

void HistoryPort::StartAfter(int ms) {
  if (m_writer || m_startLater.connected()) return;
  m_startLater = Glib::signal_timeout().connect(
      [this] {
        Start();
        return false;
      },
      static_cast<unsigned>(ms));
}

void HistoryPort::Start() {
  if (m_writer) return;
  m_startLater.disconnect();
  if (m_path.empty()) m_path = HistoryPath();
  std::weak_ptr<Shared> weak = m_shared;
  HistoryWriter::Hooks hooks;
  hooks.opened = [weak](bool opened, bool startedAnew) {
    const std::shared_ptr<Shared> shared = weak.lock();
    if (!shared) return;
    if (startedAnew) shared->startedAnew = true;
    shared->ready = opened;
    if (startedAnew) Shared::TellLater(shared);
  };
  hooks.landed = [weak] {
    if (const std::shared_ptr<Shared> shared = weak.lock()) Shared::TellLater(shared);
  };
  m_writer = std::make_unique<HistoryWriter>(m_path, std::move(hooks));
  m_writer->Start();
}

bool HistoryPort::Ready() const {
  return m_shared->ready;
}

void HistoryPort::Post(HistoryWriter::Write write) {
  Start();
  m_writer->Post(std::move(write));
}

void HistoryPort::RecordVisit(const std::string& address, const std::string& title,
                              const std::string& readings) {
  const std::int64_t now = std::time(nullptr);
  Post([address = ToUtf8(address), title = ToUtf8(title), readings = ToUtf8(readings),
        now](HistoryStore& store) { return store.RecordVisit(address, title, readings, now); });
}

void HistoryPort::Retitle(const std::string& address, const std::string& title,
                          const std::string& readings) {
  Post([address = ToUtf8(address), title = ToUtf8(title), readings = ToUtf8(readings)](
           HistoryStore& store) { return store.Retitle(address, title, readings); });
}

void HistoryPort::Forget(std::int64_t id) {
  Post([id](HistoryStore& store) { return store.Forget(id); });
}

void HistoryPort::ForgetAll() {
  Post([](HistoryStore& store) {
    const bool done = store.ForgetAll();
    if (done) store.Checkpoint();  // nothing forgotten stays behind in the journal
    return done;
  });
}

HistoryStore* HistoryPort::Reader() {
  if (m_reader) return m_reader.get();
  Start();
  if (!m_shared->ready) return nullptr;  // the writer has not opened the file yet
  if (sqlite3* db = OpenHistoryReader(m_path)) m_reader = std::make_unique<HistoryStore>(db);
  return m_reader.get();
}

std::vector<HistoryEntry> HistoryPort::Read(const std::vector<std::string>& words,
                                            std::size_t limit, bool byRank) {
  HistoryStore* reader = Reader();
  if (!reader) return {};
  std::vector<std::string> utf8;
  utf8.reserve(words.size());
  for (const std::string& word : words) utf8.push_back(ToUtf8(word));
  std::vector<HistoryEntry> found =
      byRank ? reader->Find(utf8, limit) : reader->Recent(utf8, limit);
  for (HistoryEntry& entry : found) {
    entry.address = FromUtf8(entry.address);
    entry.title = FromUtf8(entry.title);
  }
  return found;
}

std::vector<HistoryEntry> HistoryPort::Find(const std::vector<std::string>& words,
                                            std::size_t limit) {
  return Read(words, limit, true);
}

std::vector<HistoryEntry> HistoryPort::Recent(const std::vector<std::string>& words,
                                              std::size_t limit) {
  return Read(words, limit, false);
}

void HistoryPort::OnChanged(std::function<void()> changed) {
  if (changed) m_shared->listeners.push_back(std::move(changed));
}

bool HistoryPort::TakeStartedAnew() {
  return m_shared->startedAnew.exchange(false);
}

}  // namespace kivo::gtk
