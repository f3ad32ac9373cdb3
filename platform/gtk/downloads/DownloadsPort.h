// The Downloads role over WebKit's downloads of the run: each change is told to every open
// window, and names and folders turn from UTF-8 into program texts here.
#pragma once

#include <memory>

#include "platform/Downloads.h"
#include "platform/gtk/downloads/Downloads.h"
#include "platform/gtk/windows/WindowRegistry.h"

namespace kivo::gtk {

class DownloadsPort final : public Downloads {
 public:
  explicit DownloadsPort(WindowRegistry& registry);

  std::vector<Download> DownloadList() override;
  void CancelDownload(int id) override { m_service->Cancel(id); }
  void OpenDownload(int id) override { m_service->Open(id); }
  void OpenDownloadFolder(int id) override { m_service->OpenFolder(id); }

  // The run is ending: running downloads stop and leave nothing behind.
  void Settle() { m_service->Settle(); }
  // No download is followed any more (the windows have gone first).
  void Stop() { m_service.reset(); }

 private:
  std::unique_ptr<DownloadService> m_service;
};

}  // namespace kivo::gtk
