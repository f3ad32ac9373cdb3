// The HTTP preload: one thread, joined when the port goes.
#include "platform/gtk/net/HttpPreload.h"

#include <glibmm/main.h>

#include "platform/gtk/net/Http.h"

namespace kivo::gtk {

HttpPreload::~HttpPreload() {
  if (m_loader.joinable()) m_loader.join();
}

void HttpPreload::StartAfter(int ms) {
  Glib::signal_timeout().connect_once(sigc::mem_fun(*this, &HttpPreload::Start),
                                      static_cast<unsigned>(ms));
}

void HttpPreload::Start() {
  if (!m_loader.joinable()) m_loader = std::thread(PrepareHttp);
}

}  // namespace kivo::gtk
