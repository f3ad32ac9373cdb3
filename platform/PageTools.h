// What a browser offers around the page: zoom, printing, the whole screen, input that goes no
// further once a handler has used it, and a step that runs a little later.
#pragma once

#include <functional>

#include "platform/Component.h"

namespace kivo {

enum class FullscreenMode {
  Off,
  Window,  // the user asked: the page area covers the screen, no menu, toolbar, tabs or status
  Page,    // a page asked (a video's button): one of its elements covers the screen
};

class PageTools {
 public:
  virtual ~PageTools() = default;

  // The page's zoom in percent, 100 as it is designed; a box keeps it from page to page.
  virtual int Zoom(ComponentRef box) = 0;
  virtual void SetZoom(ComponentRef box, int percent) = 0;

  // The desktop's print dialog for the page in box; once the user prints, printing goes on in
  // the background.
  virtual void Print(ComponentRef box) = 0;

  virtual FullscreenMode Fullscreen(ComponentRef window) = 0;
  // On: the window covers the screen with the page alone; off ends either mode. While it is
  // on, sizes the handlers give the controls take effect when it ends.
  virtual void SetFullscreen(ComponentRef window, bool on) = 0;

  // The key or mouse event being handled goes no further: not to the control with the focus,
  // not to the page.
  virtual void ConsumeInput() = 0;

  // Runs step once, ms milliseconds from now, as an event of its own (no sender).
  virtual void After(int ms, std::function<void()> step) = 0;
};

}  // namespace kivo
