// The double's network.
#include "tests/support/fake/FakeNetwork.h"

namespace kivo::test {

// The request is recorded before the lookup, so addresses without a reply are listed too. The
// address must match exactly.
std::string FakeNetwork::HttpGet(const std::string& address) {
  httpRequests.push_back(address);
  auto it = httpReplies.find(address);
  return it == httpReplies.end() ? std::string() : it->second;
}

void FakeNetwork::SetProcessProxy(const std::string& list) {
  proxyList = list;
  m_store.log.push_back("SetProcessProxy " + list);
}

}  // namespace kivo::test
