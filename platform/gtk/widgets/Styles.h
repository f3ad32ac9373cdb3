// CSS for the controls, added to each widget's own style context: the theme's sizes give way
// to the described ones, and fonts and colours come from the window descriptions.
#pragma once

#include <gtkmm/cssprovider.h>
#include <gtkmm/widget.h>

#include <string>

#include "platform/WindowDescription.h"

namespace kivo::gtk {

// The font rule for a description's font name and pixel size; no name means the system's
// dialog font ("宋体", 12 px), which the described sizes assume.
std::string FontCss(const std::string& family, int pixels);

// The base rules of a control kind (picture, button, edit, label, tlabel, status, group,
// notebook, tabs), scoped to the widget's own CSS nodes.
std::string KindCss(ControlKind kind);

// Adds css to the widget's own style context; returns the provider so it can be reloaded.
Glib::RefPtr<Gtk::CssProvider> AddCss(Gtk::Widget& widget, const std::string& css);

// Adds rules that never change; every widget with the same rules shares one parsed provider
// (the tab strip gives each new tab the same ones).
void AddFixedCss(Gtk::Widget& widget, const std::string& css);

// A text colour rule from a 0x00BBGGRR value for the node name (entry, label, button, ...).
std::string ColorCss(const std::string& node, int bgr);

}  // namespace kivo::gtk
