// The ports the handlers use: every operation they need from the desktop, in the system's own
// terms, as one reference per role, so that each call names its role (p.windows.Find,
// p.boxes.SetAddress) and a folder's roles show in its code.
#pragma once

#include "platform/BrowseBoxes.h"
#include "platform/BrowsingData.h"
#include "platform/Component.h"
#include "platform/ContentFilters.h"
#include "platform/Desktop.h"
#include "platform/Downloads.h"
#include "platform/History.h"
#include "platform/IniFiles.h"
#include "platform/Network.h"
#include "platform/PageFinds.h"
#include "platform/PageTools.h"
#include "platform/RowLists.h"
#include "platform/Sessions.h"
#include "platform/Suggestions.h"
#include "platform/TabSleep.h"
#include "platform/TabStrips.h"
#include "platform/WebTools.h"
#include "platform/Windows.h"

namespace kivo {

// What a platform is made of: one object per role, owned by the adapter or the double.
struct Roles {
  Windows& windows;
  BrowseBoxes& boxes;
  TabStrips& strips;
  IniFiles& ini;
  Network& network;
  Desktop& desktop;
  TabSleep& sleep;
  PageFinds& finds;
  PageTools& tools;
  Downloads& downloads;
  RowLists& rows;
  BrowsingData& browsingData;
  History& history;
  Suggestions& suggestions;
  WebTools& webTools;
  ContentFilters& filters;
  Sessions& sessions;
};

// An adapter (or the double) derives from it and hands it its roles; the object that owns the
// platform owns the roles too.
class Platform : public Roles {
 public:
  explicit Platform(const Roles& roles) : Roles(roles) {}
  virtual ~Platform() = default;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;
};

}  // namespace kivo
