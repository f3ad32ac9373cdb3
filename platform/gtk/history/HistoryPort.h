// The History role over the SQLite file: writes go to the writer thread, reads are made on the
// window's thread through a connection of their own, and the file is opened after start-up.
#pragma once

#include <sigc++/connection.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/History.h"
#include "platform/gtk/history/HistoryStore.h"
#include "platform/gtk/history/HistoryWriter.h"

namespace kivo::gtk {

class HistoryPort final : public History {
 public:
  // path: the file; "" for the user's own (HistoryPath()), found when the store opens.
  explicit HistoryPort(std::string path = "");
  ~HistoryPort() override;  // what was recorded is written before it ends
  HistoryPort(const HistoryPort&) = delete;
  HistoryPort& operator=(const HistoryPort&) = delete;

  // Opens the store ms from now on the main loop, unless a use has opened it already.
  void StartAfter(int ms);
  // Opens the store on the writer thread now; Find and Recent answer once it is open.
  void Start();
  bool Ready() const;

  void RecordVisit(const std::string& address, const std::string& title,
                   const std::string& readings) override;
  void Retitle(const std::string& address, const std::string& title,
               const std::string& readings) override;
  std::vector<HistoryEntry> Find(const std::vector<std::string>& words, std::size_t limit) override;
  std::vector<HistoryEntry> Recent(const std::vector<std::string>& words,
                                   std::size_t limit) override;
  void Forget(std::int64_t id) override;
  void ForgetAll() override;
  void OnChanged(std::function<void()> changed) override;
  bool TakeStartedAnew() override;

 private:
  struct Shared;
  void Post(HistoryWriter::Write write);
  HistoryStore* Reader();
  std::vector<HistoryEntry> Read(const std::vector<std::string>& words, std::size_t limit,
                                 bool byRank);

  std::string m_path;
  std::shared_ptr<Shared> m_shared;  // with the writer thread and the loop's callbacks
  std::unique_ptr<HistoryWriter> m_writer;
  std::unique_ptr<HistoryStore> m_reader;
  sigc::connection m_startLater;
};

}  // namespace kivo::gtk
