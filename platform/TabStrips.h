// The advanced tab control. Image indices are 0-based; -1 is no image.
#pragma once

#include <string>

#include "platform/Component.h"

namespace kivo {

class TabStrips {
 public:
  virtual ~TabStrips() = default;

  // Each change raises the strip's TabsChanged; making the current tab current again is none.
  // So does every move of the current tab's header (the strip scrolled, or was resized).
  virtual void InsertTab(ComponentRef tabs, int index, const std::string& caption, int image) = 0;
  virtual void RemoveTab(ComponentRef tabs, int index) = 0;
  virtual int TabCount(ComponentRef tabs) = 0;
  virtual int CurrentTab(ComponentRef tabs) = 0;
  virtual void SetCurrentTab(ComponentRef tabs, int index) = 0;
  // Where the current tab's header starts, in pixels right of where tab 0's starts while
  // nothing has scrolled: 143 x index until the strip scrolls. The current tab is always in
  // view, so its header always lies on the strip.
  virtual int CurrentTabLeft(ComponentRef tabs) = 0;
  virtual void SetTabCaption(ComponentRef tabs, int index, const std::string& caption) = 0;
  virtual void SetTabTooltip(ComponentRef tabs, int index, const std::string& tooltip) = 0;
  virtual void SetTabImage(ComponentRef tabs, int index, int image) = 0;
  // Appends image bytes (ico, png, gif, jpeg, bmp, svg) as a 16x16 image and gives its
  // index; an undecodable body appends nothing and gives 0, the generic page icon. Bytes
  // equal to an image appended before append nothing and give that image's index.
  virtual int AppendTabImage(ComponentRef tabs, const std::string& bytes) = 0;
};

}  // namespace kivo
