// The blocking HTTP GET and the process-wide proxy that it and every page go through.
#pragma once

#include <string>

namespace kivo {

class Network {
 public:
  virtual ~Network() = default;

  virtual std::string HttpGet(const std::string& address) = 0;  // body bytes; empty on failure
  virtual void SetProcessProxy(const std::string& proxyList) = 0;
};

}  // namespace kivo
