// The double's downloads.
#include "tests/support/fake/FakeDownloads.h"

#include <algorithm>
#include <string>

namespace kivo::test {

// Runs a change through the double's loop. StoreDownload updates the record and posts the event,
// and the pump then delivers it. CancelDownload takes the same path but pumps with
// PumpOutsideEvents.
void FakeDownloads::DownloadChanges(const Download& download) {
  StoreDownload(download);
  m_store.Pump();
}

void FakeDownloads::StoreDownload(const Download& download) {
  auto it = std::find_if(downloadRecords.begin(), downloadRecords.end(),
                         [&](const Download& d) { return d.id == download.id; });
  // A known id is replaced in place, so there is one record per id and the order of first
  // appearance holds.
  if (it == downloadRecords.end())
    downloadRecords.push_back(download);
  else
    *it = download;
  EventArgs args;
  args.index = download.id;
  args.download = download;
  m_store.PostToOpenWindows(Event::DownloadChanged, args);
}

void FakeDownloads::CancelDownload(int id) {
  m_store.log.push_back("CancelDownload " + std::to_string(id));
  // An unknown id, or a download that isn't running, leaves just the log entry.
  for (Download& d : downloadRecords)
    if (d.id == id && d.phase == DownloadPhase::Running) {
      Download cancelled = d;
      cancelled.phase = DownloadPhase::Cancelled;
      StoreDownload(cancelled);  // told once the handler has returned, as WebKit tells it
      m_store.PumpOutsideEvents();
      // Leaves the loop at once, since a handler run by the pump could append a record and
      // invalidate the loop's iterators.
      return;
    }
}

void FakeDownloads::OpenDownload(int id) {
  m_store.log.push_back("OpenDownload " + std::to_string(id));
}

void FakeDownloads::OpenDownloadFolder(int id) {
  m_store.log.push_back("OpenDownloadFolder " + std::to_string(id));
}

}  // namespace kivo::test
