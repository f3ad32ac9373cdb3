// The Network role: addresses and the proxy list turn into UTF-8 here; bodies stay bytes.
#pragma once

#include "platform/Network.h"

namespace kivo::gtk {

class NetworkPort final : public Network {
 public:
  std::string HttpGet(const std::string& address) override;
  void SetProcessProxy(const std::string& proxyList) override;
};

}  // namespace kivo::gtk
