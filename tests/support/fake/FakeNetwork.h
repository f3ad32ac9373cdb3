// The double's network: HTTP replies a test gives, the requests made, the proxy set.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Network.h"
#include "tests/support/fake/FakeControls.h"

namespace kivo::test {

class FakeNetwork final : public Network {
 public:
  explicit FakeNetwork(FakeControls& store) : m_store(store) {}

  std::map<std::string, std::string> httpReplies;  // address -> body; others give ""
  std::vector<std::string> httpRequests;
  std::string proxyList;

  std::string HttpGet(const std::string& address) override;
  void SetProcessProxy(const std::string& list) override;

 private:
  FakeControls& m_store;
};

}  // namespace kivo::test
