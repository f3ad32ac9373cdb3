// What every port speaks of: a control instance, the events it raises and their arguments.
// Texts are GB18030 byte strings (window and control names too); positions and sizes are
// pixels in the client area.
#pragma once

#include <functional>
#include <string>

namespace kivo {

// One control instance: the window it lives in and its unit within that window.
// Unit 0 is the window itself; window 0 means "no such control".
struct ComponentRef {
  int window = 0;
  int unit = 0;

  bool Valid() const { return window != 0; }
  friend bool operator==(const ComponentRef&, const ComponentRef&) = default;
};

enum class Event {
  Created,              // window: before any input
  Resized,              // window: also when it first takes its size
  Clicked,              // buttons, picture buttons, menu items
  KeyReleased,          // edit box: keyCode, modifiers
  FocusLost,            // edit box
  LeftButtonReleased,   // edit box: x, y, modifiers
  RightButtonReleased,  // edit box: x, y, modifiers
  TabChosen,            // advanced tab control: index
  DoubleClicked,        // advanced tab control: x, y, modifiers
  TabsChanged,          // advanced tab control: after every change of current tab, add or remove
  TitleChanged,         // browse box
  StatusTextChanged,    // browse box
  LoadChanged,          // browse box: a load started, progressed, finished or failed
  NewWindowRequested,   // browse box: address (empty when the request carried none)
  KeyPressed,           // window: every key pressed in it, before the control with the focus
  MemoryPressure,       // start window: now and then while the system is short of memory
};

struct EventArgs {
  int index = 0;
  int keyCode = 0;  // Windows virtual-key codes: Enter is 13
  int modifiers = 0;
  int x = 0;
  int y = 0;
  std::string address;
};

using Handler = std::function<void(const EventArgs&)>;

}  // namespace kivo
