// The blocking GET and the process proxy as the handlers see them.
#include "platform/gtk/net/NetworkPort.h"

#include "platform/gtk/Convert.h"
#include "platform/gtk/net/Http.h"
#include "platform/gtk/net/ProcessProxy.h"

namespace kivo::gtk {

std::string NetworkPort::HttpGet(const std::string& address) {
  return gtk::HttpGet(ToUtf8(address), CurrentProxy());
}

void NetworkPort::SetProcessProxy(const std::string& proxyList) {
  gtk::SetProcessProxy(ToUtf8(proxyList));
}

}  // namespace kivo::gtk
