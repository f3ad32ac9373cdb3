// The windows and their controls: events, opening and closing, properties, focus.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"

namespace kivo {

enum class Prop {
  Left,
  Top,
  Width,   // a window's width is its client width + 8
  Height,  // a window's height is its client height + 32
  Visible,
  TextColor,  // 0x00BBGGRR
  SelLength,  // edit box: selection length in bytes
  Checked,    // menu item with a tick: 1 ticked
};

// The picture at the start of an edit box.
enum class EditIcon { None, Padlock, Warning, OpenPadlock };

class Windows {
 public:
  virtual ~Windows() = default;

  // Bindings are made once, by window and control name ("" = the window itself), and hold for
  // every instance of that window and for every copy of a control; a second binding of the
  // same event replaces the first.
  virtual void Bind(const std::string& window, const std::string& control, Event event,
                    Handler handler) = 0;
  virtual int Run(const std::string& startWindow) = 0;    // message loop; exit code
  virtual void OpenModal(const std::string& window) = 0;  // returns when it has closed
  virtual void CloseWindow(ComponentRef window) = 0;
  virtual ComponentRef Find(const std::string& window, const std::string& control) = 0;
  virtual ComponentRef Sender() = 0;  // who raised the running event
  virtual void Maximize(ComponentRef window) = 0;

  // GetText/SetText: a window's caption, an edit box's content, a label's or button's caption.
  virtual int GetInt(ComponentRef control, Prop prop) = 0;
  virtual void SetInt(ComponentRef control, Prop prop, int value) = 0;
  virtual std::string GetText(ComponentRef control) = 0;
  virtual void SetText(ComponentRef control, const std::string& text) = 0;
  virtual void Focus(ComponentRef control) = 0;
  virtual void Raise(ComponentRef control) = 0;
  virtual void Destroy(ComponentRef control) = 0;
  virtual void SetStatusText(ComponentRef statusBar, int part, const std::string& text) = 0;
  // The picture inside the edit box at its start, and its tooltip; the text keeps its place.
  // A note open on the picture closes: it spoke of what the picture showed before.
  virtual void SetEditIcon(ComponentRef edit, EditIcon icon, const std::string& tooltip) = 0;
  // A note pointing at the edit box's picture, its lines under a heading, until the user
  // clicks elsewhere or presses Esc.
  virtual void ShowIconNote(ComponentRef edit, const std::string& heading,
                            const std::string& text) = 0;
  // A menu of items below the control; choosing one raises MenuChosen on the control
  // (args.index: the item, from 0). No items: nothing.
  virtual void PopUpMenu(ComponentRef control, const std::vector<std::string>& items) = 0;
};

}  // namespace kivo
