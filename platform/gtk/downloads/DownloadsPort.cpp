// Downloads as the handlers see them.
#include "platform/gtk/downloads/DownloadsPort.h"

#include "platform/gtk/Convert.h"

namespace kivo::gtk {

DownloadsPort::DownloadsPort(WindowRegistry& registry)
    : m_service(std::make_unique<DownloadService>([&registry](const Download& changed) {
        // UTF-8 here, as every event is raised; delivered as program texts.
        EventArgs args;
        args.index = changed.id;
        args.download = changed;
        registry.DeliverToEveryWindow(Event::DownloadChanged, args);
      })) {}

std::vector<Download> DownloadsPort::DownloadList() {
  std::vector<Download> list = m_service->List();
  for (Download& d : list) {
    d.name = FromUtf8(d.name);
    d.folder = FromUtf8(d.folder);
  }
  return list;
}

}  // namespace kivo::gtk
