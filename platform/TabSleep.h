// Background tabs that give their memory back: a sleeping browse box has no web process, yet
// keeps its address, title and back/forward history, and loads its page again when woken.
#pragma once

#include "platform/Component.h"

namespace kivo {

class TabSleep {
 public:
  virtual ~TabSleep() = default;

  // What keeps a page awake: sound it plays now, and a handler that asks before it is left.
  virtual bool PlayingAudio(ComponentRef box) = 0;
  virtual bool GuardsLeaving(ComponentRef box) = 0;
  // Ends the box's web process; false when the box has no page or already sleeps.
  virtual bool Sleep(ComponentRef box) = 0;
  virtual bool Asleep(ComponentRef box) = 0;
  // Brings back the history and loads its current page; nothing for a box that is awake.
  virtual void Wake(ComponentRef box) = 0;

  // A monotonic clock in milliseconds, and how long a tab shown stays awake whatever the
  // memory (a developer's setting may shorten it).
  virtual long long NowMs() = 0;
  virtual long long AwakeAfterShownMs() = 0;
};

}  // namespace kivo
