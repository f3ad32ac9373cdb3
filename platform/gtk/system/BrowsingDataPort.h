// The BrowsingData role over the web profile.
#pragma once

#include "platform/BrowsingData.h"

namespace kivo::gtk {

class BrowsingDataPort final : public BrowsingData {
 public:
  void ClearBrowsingData(std::function<void(bool cleared)> done) override;
};

}  // namespace kivo::gtk
