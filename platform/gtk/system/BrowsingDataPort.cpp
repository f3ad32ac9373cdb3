// Clearing what the web profile keeps of the user's browsing.
#include "platform/gtk/system/BrowsingDataPort.h"

#include "platform/gtk/system/WebProfile.h"

namespace kivo::gtk {

void BrowsingDataPort::ClearBrowsingData(std::function<void(bool cleared)> done) {
  ClearWebProfile(std::move(done));
}

}  // namespace kivo::gtk
