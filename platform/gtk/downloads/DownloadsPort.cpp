// Downloads as the handlers see them.
#include "platform/gtk/downloads/DownloadsPort.h"

#include "platform/gtk/Convert.h"

namespace kivo::gtk {

DownloadsPort::DownloadsPort(WindowRegistry& registry)
    : m_service(std::make_unique<DownloadService>([&registry](int id) {
        EventArgs args;
        args.index = id;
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
