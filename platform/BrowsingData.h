// What the web profile keeps of the user's browsing: cookies, cache and the sites' own data.
#pragma once

#include <functional>

namespace kivo {

class BrowsingData {
 public:
  virtual ~BrowsingData() = default;

  // Clears cookies, cache and site data of every site (never the ini files). done runs later,
  // from the message loop, with whether it worked.
  virtual void ClearBrowsingData(std::function<void(bool cleared)> done) = 0;
};

}  // namespace kivo
