// The port: every operation the handlers need from the desktop, in the system's own terms.
// Texts are GB18030 byte strings (window and control names too); positions and sizes are
// pixels in the client area.
#pragma once

#include <functional>
#include <string>
#include <vector>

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
  NewWindowRequested,   // browse box: address (empty when the request carried none)
  KeyPressed,           // window: every key pressed in it, before the control with the focus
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

enum class Prop {
  Left,
  Top,
  Width,   // a window's width is its client width + 8
  Height,  // a window's height is its client height + 32
  Visible,
  TextColor,  // 0x00BBGGRR
  SelLength,  // edit box: selection length in bytes
};

enum class BrowseAction { Back, Forward, Reload, Stop };

class Platform {
 public:
  Platform() = default;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;
  virtual ~Platform() = default;

  // Windows. Bindings are made once, by window and control name ("" = the window itself), and
  // hold for every instance of that window and for every copy of a control.
  virtual void Bind(const std::string& window, const std::string& control, Event event,
                    Handler handler) = 0;
  virtual int Run(const std::string& startWindow) = 0;        // message loop; exit code
  virtual void OpenModal(const std::string& window) = 0;      // returns when it has closed
  virtual void CloseWindow(ComponentRef window) = 0;
  virtual ComponentRef Find(const std::string& window, const std::string& control) = 0;
  virtual ComponentRef Sender() = 0;                          // who raised the running event
  virtual void Maximize(ComponentRef window) = 0;

  // Control properties. GetText/SetText: a window's caption, an edit box's content, a
  // label's or button's caption.
  virtual int GetInt(ComponentRef control, Prop prop) = 0;
  virtual void SetInt(ComponentRef control, Prop prop, int value) = 0;
  virtual std::string GetText(ComponentRef control) = 0;
  virtual void SetText(ComponentRef control, const std::string& text) = 0;
  virtual void Focus(ComponentRef control) = 0;
  virtual void Raise(ComponentRef control) = 0;

  // Browse boxes. Writing the address loads it (a bare host name as an http address; the
  // empty text does nothing).
  virtual std::string Address(ComponentRef box) = 0;
  virtual void SetAddress(ComponentRef box, const std::string& address) = 0;
  virtual std::string Title(ComponentRef box) = 0;
  virtual std::string StatusText(ComponentRef box) = 0;
  virtual void Act(ComponentRef box, BrowseAction action) = 0;
  virtual ComponentRef CloneBrowseBox(ComponentRef templateBox) = 0;
  virtual void Destroy(ComponentRef control) = 0;

  // Advanced tab control. Image indices are 0-based; -1 is no image.
  virtual void InsertTab(ComponentRef tabs, int index, const std::string& caption, int image) = 0;
  virtual void RemoveTab(ComponentRef tabs, int index) = 0;
  virtual int TabCount(ComponentRef tabs) = 0;
  virtual int CurrentTab(ComponentRef tabs) = 0;
  virtual void SetCurrentTab(ComponentRef tabs, int index) = 0;
  virtual std::string TabCaption(ComponentRef tabs, int index) = 0;
  virtual void SetTabCaption(ComponentRef tabs, int index, const std::string& caption) = 0;
  virtual std::string TabTooltip(ComponentRef tabs, int index) = 0;
  virtual void SetTabTooltip(ComponentRef tabs, int index, const std::string& tooltip) = 0;
  virtual int TabImage(ComponentRef tabs, int index) = 0;
  virtual void SetTabImage(ComponentRef tabs, int index, int image) = 0;
  // Appends image bytes (ico, png, gif, jpeg, bmp, svg) as a 16x16 image and gives its
  // index; an undecodable body appends nothing and gives 0, the generic page icon.
  virtual int AppendTabImage(ComponentRef tabs, const std::string& bytes) = 0;

  virtual void SetStatusText(ComponentRef statusBar, int part, const std::string& text) = 0;

  // Services.
  virtual std::string IniRead(const std::string& path, const std::string& section,
                              const std::string& key) = 0;
  virtual void IniWrite(const std::string& path, const std::string& section,
                        const std::string& key, const std::string& value) = 0;
  virtual std::string HttpGet(const std::string& address) = 0;  // body bytes; empty on failure
  virtual void SetProcessProxy(const std::string& proxyList) = 0;
  virtual void MessageBox(const std::string& text) = 0;
  virtual void OpenInDefaultBrowser(const std::string& address) = 0;
  virtual std::vector<std::string> Arguments() = 0;  // without the program's own path
  virtual std::string RunDirectory() = 0;            // no trailing separator
  virtual void PrintError(const std::string& line) = 0;  // one line on standard error
};

}  // namespace kivo
