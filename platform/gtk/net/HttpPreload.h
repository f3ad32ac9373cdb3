// Loading libcurl off the GUI thread once the first window shows, so that the first site icon
// finds HTTP ready and start-up does not wait for it.
#pragma once

#include <sigc++/trackable.h>

#include <thread>

namespace kivo::gtk {

class HttpPreload : public sigc::trackable {
 public:
  HttpPreload() = default;
  ~HttpPreload();
  HttpPreload(const HttpPreload&) = delete;
  HttpPreload& operator=(const HttpPreload&) = delete;

  // Starts the loading thread after ms on the main loop, unless it has started already.
  void StartAfter(int ms);

 private:
  void Start();
  std::thread m_loader;
};

}  // namespace kivo::gtk
