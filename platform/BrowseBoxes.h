// The browse boxes: one web page each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// What was wrong with a certificate the user let pass (bits, as the TLS library reports them).
enum CertificateError : int {
  kCertificateUnknownIssuer = 1,
  kCertificateBadIdentity = 2,
  kCertificateNotActivated = 4,
  kCertificateExpired = 8,
  kCertificateRevoked = 16,
  kCertificateInsecure = 32,
  kCertificateOtherError = 64,
};

// What the page shown came over, as the box learnt it when the page came in.
struct PageConnection {
  std::string address;  // the page's address then; "" before any page
  std::string host;     // that address's host
  // A page of the box's own (about:Tabs, a crash, a failed load, a refused certificate).
  bool ownPage = false;
  // It came over TLS: the certificate is the server's, and errors what the user let pass.
  bool encrypted = false;
  int errors = 0;                              // CertificateError bits
  std::string subject, issuer;                 // the certificate's names: "CN=…,O=…"
  std::int64_t validFrom = 0, validUntil = 0;  // seconds since 1970, UTC; 0: not known
};

// A page of a box's back or forward list.
struct PageVisited {
  std::string title;  // "" when the page had none
  std::string address;
  friend bool operator==(const PageVisited&, const PageVisited&) = default;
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
  // What a page at address is called when it brings no title: the last segment of its path,
  // decoded, else its host (AddressNameBytes read as text).
  virtual std::string AddressName(const std::string& address) = 0;
  // The connection of the page the box shows (kept while it sleeps).
  virtual PageConnection Connection(ComponentRef box) = 0;
  // The pages back (or forward) from the current one, the nearest first.
  virtual std::vector<PageVisited> BackForwardList(ComponentRef box, bool forward) = 0;
  // Goes that many pages back (below 0) or forward in the box's list; nothing past its ends.
  virtual void GoBackForward(ComponentRef box, int steps) = 0;
};

}  // namespace kivo
