// The ports the handlers use, as one object: every operation they need from the desktop, in
// the system's own terms, grouped by role.
#pragma once

#include "platform/BrowseBoxes.h"
#include "platform/BrowsingData.h"
#include "platform/Component.h"
#include "platform/Desktop.h"
#include "platform/Downloads.h"
#include "platform/IniFiles.h"
#include "platform/Network.h"
#include "platform/PageFinds.h"
#include "platform/PageTools.h"
#include "platform/RowLists.h"
#include "platform/TabSleep.h"
#include "platform/TabStrips.h"
#include "platform/Windows.h"

namespace kivo {

class Platform : public Windows,
                 public BrowseBoxes,
                 public TabStrips,
                 public IniFiles,
                 public Network,
                 public Desktop,
                 public TabSleep,
                 public PageFinds,
                 public PageTools,
                 public Downloads,
                 public RowLists,
                 public BrowsingData {
 public:
  Platform() = default;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;
};

}  // namespace kivo
