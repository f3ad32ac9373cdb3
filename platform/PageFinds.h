// Finding text in the page of a browse box: the find bar over the page area, and one find text
// for every box, which stays with it while other tabs are in front.
#pragma once

#include <string>

#include "platform/Component.h"

namespace kivo {

class PageFinds {
 public:
  virtual ~PageFinds() = default;

  // Shows the find bar over the page area for box: its entry holds the box's find text, all
  // selected and with the keyboard focus, and that text is found again. The bar finds as the
  // user types, once the typing pauses, ignoring case and wrapping at the ends; it counts the
  // matches up to a cap (more show as "1000+"), steps through them (Enter, Shift+Enter, its
  // buttons) and follows whichever box is raised while it shows; a new page in the box starts
  // the count afresh. Esc or its close button hides it and gives the page the focus.
  virtual void OpenFindBar(ComponentRef box) = 0;
  virtual bool FindBarShown(ComponentRef box) = 0;  // shown, and finding in box
  virtual std::string FindText(ComponentRef box) = 0;
  // The next match of box's find text (the previous one when backwards), wrapping.
  virtual void FindAgain(ComponentRef box, bool backwards) = 0;
};

}  // namespace kivo
