// The double's downloads: this run's records, which the test moves on, each change told to
// every open window from the loop.
#pragma once

#include <vector>

#include "platform/Downloads.h"
#include "tests/support/fake/FakeControls.h"

namespace kivo::test {

class FakeDownloads final : public Downloads {
 public:
  explicit FakeDownloads(FakeControls& store) : m_store(store) {}

  // This run's downloads, as the platform reports them.
  std::vector<Download> downloadRecords;

  // A download starts (a new id) or changes: stored, then every open window hears of it, from
  // the loop as the adapter tells it (which runs inside a modal window too).
  void DownloadChanges(const Download& download);

  std::vector<Download> DownloadList() override { return downloadRecords; }
  void CancelDownload(int id) override;  // a running one is cancelled, and says so
  void OpenDownload(int id) override;
  void OpenDownloadFolder(int id) override;

 private:
  void StoreDownload(const Download& download);  // and queues its event

  FakeControls& m_store;
};

}  // namespace kivo::test
