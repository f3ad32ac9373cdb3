// The History role. For now the history of this run only, in memory; the lasting store on disk
// takes its place behind the same role.
#pragma once

#include <vector>

#include "platform/History.h"

namespace kivo::gtk {

class HistoryPort final : public History {
 public:
  void RecordVisit(const std::string& address, const std::string& title,
                   const std::string& readings) override;
  void Retitle(const std::string& address, const std::string& title,
               const std::string& readings) override;
  std::vector<HistoryEntry> Find(const std::vector<std::string>& words, std::size_t limit) override;
  std::vector<HistoryEntry> Recent(const std::vector<std::string>& words,
                                   std::size_t limit) override;
  void Forget(std::int64_t id) override;
  void ForgetAll() override;
  void OnChanged(std::function<void()> changed) override { m_changed = std::move(changed); }
  bool TakeStartedAnew() override { return false; }

 private:
  struct Kept {
    HistoryEntry entry;
    std::string readings;
  };
  std::vector<HistoryEntry> Matching(const std::vector<std::string>& words) const;
  void Changed();

  std::vector<Kept> m_kept;
  std::function<void()> m_changed;
  std::int64_t m_nextId = 1;
};

}  // namespace kivo::gtk
