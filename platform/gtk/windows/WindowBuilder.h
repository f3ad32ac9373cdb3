// Turns a window description into a real window: a Gtk::Window holding the menu bar (when
// the description has menus) above the client area, and every control in it.
#pragma once

#include <memory>
#include <string>

#include "platform/WindowDescription.h"
#include "platform/gtk/windows/Control.h"

namespace kivo::gtk {

// Built but not shown; owner (may be null) makes it a modal window over that one.
std::unique_ptr<WindowInstance> BuildWindow(const WindowDesc& desc, int id, Gtk::Window* owner,
                                            RaiseFn raise);

// The widget name and accessible id that tools and tests find a control by.
void Identify(Gtk::Widget& widget, const std::string& name);

}  // namespace kivo::gtk
