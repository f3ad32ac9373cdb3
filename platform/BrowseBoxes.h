// The browse boxes: one web page each.
#pragma once

#include <string>

#include "platform/Component.h"

namespace kivo {

enum class BrowseAction { Back, Forward, Reload, Stop, ReloadBypassingCache };

// How far the box has come with its page.
enum class LoadPhase { None, Loading, Loaded, Failed };
struct LoadState {
  LoadPhase phase = LoadPhase::None;  // None: the box has never loaded
  int percent = 0;                    // while loading: the estimated progress, 0 to 100
  std::string failure;                // when failed: what the box's own page about it says
};

// What a page may ask for and is always refused.
enum class Permission {
  Location,
  Notifications,
  Camera,
  Microphone,
  CameraAndMicrophone,
  Screen,
  PointerLock,
  MediaDevices,
  ProtectedMedia,
  CrossSiteData,
  Clipboard,
  Other,
};

class BrowseBoxes {
 public:
  virtual ~BrowseBoxes() = default;

  // Writing the address loads it and reads back as loaded: a bare host name as an http
  // address; the empty text does nothing.
  virtual std::string Address(ComponentRef box) = 0;
  virtual void SetAddress(ComponentRef box, const std::string& address) = 0;
  virtual std::string Title(ComponentRef box) = 0;
  virtual std::string StatusText(ComponentRef box) = 0;  // the link under the pointer
  virtual LoadState Loading(ComponentRef box) = 0;
  // One of the page's own dialogs (an alert, a question) waits for the user.
  virtual bool ShowsDialog(ComponentRef box) = 0;
  virtual void Act(ComponentRef box, BrowseAction action) = 0;
  virtual ComponentRef CloneBrowseBox(ComponentRef templateBox) = 0;
};

}  // namespace kivo
