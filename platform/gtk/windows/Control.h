// What the adapter keeps of one window instance and each of its controls.
#pragma once

#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/checkmenuitem.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/notebook.h>
#include <gtkmm/stack.h>
#include <gtkmm/window.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/WindowDescription.h"
#include "platform/gtk/browse/BrowseBox.h"
#include "platform/gtk/browse/FindBar.h"
#include "platform/gtk/session/RestoreBar.h"
#include "platform/gtk/tabs/TabStrip.h"
#include "platform/gtk/widgets/ClientArea.h"
#include "platform/gtk/widgets/SuggestionPopup.h"
#include "platform/gtk/windows/RowList.h"
#include "platform/gtk/windows/Table.h"

namespace kivo::gtk {

struct Control {
  int unit = 0;
  ControlKind kind = ControlKind::Unknown;  // as the window description names it
  std::string name;
  int parent = 0;  // the unit whose top-left this control's position counts from; 0: none
  Rect rect;       // as the handlers see it; a page's is empty (it starts at its notebook's)
  bool visible = true;
  int textColor = 0;
  std::string text;  // the caption shown (UTF-8): window, label, button, status, menu item
  // The program's bytes the port last set as the caption, which it gives back exactly.
  std::optional<std::string> programText;

  Gtk::Widget* widget = nullptr;  // what lies in the client area (managed by the window)
  Gtk::Entry* entry = nullptr;
  Gtk::Label* label = nullptr;
  Gtk::Button* button = nullptr;
  Gtk::MenuItem* item = nullptr;
  Gtk::CheckMenuItem* check = nullptr;  // an item with a tick (also item)
  bool settingCheck = false;            // the port sets the tick: its activation is no click
  Gtk::Notebook* notebook = nullptr;    // a plain tab control, or a page's notebook
  int page = -1;                        // a page: its index in that notebook
  std::unique_ptr<BrowseBox> box;
  std::unique_ptr<TabStrip> strip;
  std::unique_ptr<RowList> rows;
  std::unique_ptr<Table> table;
  std::unique_ptr<SuggestionPopup> suggestions;  // an edit box's, made when first shown
  std::unique_ptr<Gtk::Menu> popupMenu;          // the last pop-up menu shown below it
  bool settingText = false;                      // the port writes an edit box's text
  Glib::RefPtr<Gtk::CssProvider> colorCss;
};

// Delivers an event of one unit of this window; later: once GTK has finished with the input
// event being handled (its own handling must not undo what the handler does).
// Answers whether the handler consumed the input event (never for a later one).
using RaiseFn = std::function<bool(int unit, Event event, const EventArgs& args, bool later)>;

struct WindowInstance {
  int id = 0;
  std::string name;
  RaiseFn raise;
  std::unique_ptr<Gtk::Window> window;
  Gtk::Widget* menuBar = nullptr;
  ClientArea* client = nullptr;
  Gtk::Stack* browseStack = nullptr;  // every browse box of the window lies in this one stack
  Rect stackRect;
  std::unique_ptr<FindBar> findBar;             // made when first opened
  std::unique_ptr<RestoreBar> restoreBar;       // made when a session is first offered
  std::vector<std::unique_ptr<Control>> units;  // [0] is the window itself; null once destroyed
  int clientW = 0;  // last allocated client size; 0 before the first allocation
  int clientH = 0;
  bool closed = false;
  FullscreenMode fullscreen = FullscreenMode::Off;  // the page area alone covers the screen
  GtkWidget* fullscreenPage = nullptr;              // the view whose page asked (weak)
  Glib::RefPtr<Glib::MainLoop> loop;                // the loop that runs while this window is open

  ~WindowInstance() {
    // Strips and browse boxes own widgets that lie inside the window: they go first.
    for (auto it = units.rbegin(); it != units.rend(); ++it) it->reset();
    findBar.reset();
    restoreBar.reset();
    window.reset();
  }
  Control* Unit(int unit) {
    return unit >= 0 && unit < static_cast<int>(units.size())
               ? units[static_cast<size_t>(unit)].get()
               : nullptr;
  }
  Control* Named(const std::string& controlName) {
    for (auto& c : units)
      if (c && c->unit != 0 && c->name == controlName) return c.get();
    return nullptr;
  }
};

}  // namespace kivo::gtk
