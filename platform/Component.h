// What every port speaks of: a control instance, the events it raises and their arguments.
// Texts are GB18030 byte strings (window and control names too); positions and sizes are
// pixels in the client area.
#pragma once

#include <functional>
#include <string>

#include "platform/Downloads.h"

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
  TitleChanged,         // browse box: title and address, as its page has them now
  AddressChanged,       // browse box: title and address, after its page moved within itself
  StatusTextChanged,    // browse box
  LoadChanged,          // browse box: a load started, progressed, finished or failed
  NewWindowRequested,   // browse box: address (empty when the request carried none), box
  CloseRequested,       // browse box: its page asked to close its window
  PermissionRefused,    // browse box: index, the Permission its page was refused
  KeyPressed,           // window: every key pressed in it, before the control with the focus
  ButtonPressed,        // window: mouse button index (8 back, 9 forward) pressed anywhere in it
  PageCommitted,        // browse box: a new page is in force; its address reads as the page's
  LinkForNewTab,        // browse box: address of a link clicked with the middle button or Ctrl
  WheelTurned,          // browse box: wheel over the page with Ctrl held: index 1 up, -1 down
  TabMiddleClicked,     // advanced tab control: index of the tab under the pointer
  MemoryPressure,       // start window: now and then while the system is short of memory
  CloseAsked,           // window: the user asked to close it; a bound handler closes it or not
  DownloadChanged,      // window: a download started, progressed or ended (index: its id)
  PopupsBlocked,        // browse box: index, how many new windows its page was refused
  ConnectionChanged,    // browse box: a page came in, over a connection of its own
  IconClicked,          // edit box: the picture at its start
  PageKeyLeft,          // browse box: a key its page had first and left unused: keyCode, modifiers
  TextChanged,          // edit box: the user changed its text (never a text the port wrote)
  SuggestionClicked,    // edit box: index, the row of its suggestion list clicked
  RowOpened,            // table: index, the row opened with Enter or a double click
  MenuAsked,            // picture button: right click, or held down
  MenuChosen,           // picture button: index, the item of its pop-up menu chosen
  SourceAsked,          // browse box: the user asked for its page's source in its menu
};

struct EventArgs {
  int index = 0;
  int keyCode = 0;  // Windows virtual-key codes: Enter is 13
  int modifiers = 0;
  bool toPage = false;  // KeyPressed: the focus is in a page, which has the key next
  int x = 0;
  int y = 0;
  int action = 0;       // Clicked on a list: the action of the row's button
  std::string title;    // TitleChanged, AddressChanged
  std::string address;  // the same; NewWindowRequested, LinkForNewTab: the address asked for
  // NewWindowRequested: the box the new window's page already loads in, made for it beside
  // the page that asked; invalid when there is none and the handler makes its own.
  ComponentRef box;
  Download download;  // DownloadChanged: the download as it is now
};

using Handler = std::function<void(const EventArgs&)>;

}  // namespace kivo
