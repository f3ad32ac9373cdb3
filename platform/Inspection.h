// What only tests read back: the tab strip's captions, tooltips and images, and the edit
// boxes' pictures and notes, which the handlers write but never read. The double and the real
// adapter both answer it.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace kivo {

class Inspection {
 public:
  virtual ~Inspection() = default;

  virtual std::string TabCaption(ComponentRef tabs, int index) = 0;
  virtual std::string TabTooltip(ComponentRef tabs, int index) = 0;
  virtual int TabImage(ComponentRef tabs, int index) = 0;
  // The picture an edit box shows at its start, its tooltip, and the note pointing at it
  // now ("" when none is open).
  virtual EditIcon EditIconShown(ComponentRef edit) = 0;
  virtual std::string EditIconTooltip(ComponentRef edit) = 0;
  virtual std::string IconNote(ComponentRef edit) = 0;
};

// The inspection side of a platform's tab strips (both platforms have one).
inline Inspection& Inspect(Platform& platform) {
  return dynamic_cast<Inspection&>(platform.strips);
}

}  // namespace kivo
