// CSS rules for the described controls.
#include "platform/gtk/widgets/Styles.h"

#include <cstdio>
#include <iostream>
#include <map>

namespace kivo::gtk {

namespace {

// Puts s in double quotes for CSS, with a backslash before each quote or backslash inside, so a
// quote in a font name does not end the string early.
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string FontCss(const std::string& family, int pixels) {
  const std::string name = family.empty() ? "宋体" : family;
  std::string families = Quoted(name);
  // The described fonts are Windows fonts: name their usual stand-ins on this desktop.
  if (name == "宋体" || name == "SimSun") families += ", \"SimSun\", \"NSimSun\"";
  families += ", \"WenQuanYi Micro Hei\", sans-serif";
  // Bare declarations without a selector: the caller wraps them in a rule such as "label { ... }".
  // A size of zero or less becomes 12, so FontCss("", 0) asks for 宋体 at 12 px.
  return "font-family: " + families + "; font-size: " + std::to_string(pixels > 0 ? pixels : 12) +
         "px; font-weight: normal;";
}

std::string KindCss(ControlKind kind) {
  if (kind == ControlKind::Picture)
    return "button, button:hover, button:active, button:checked, button:focus {"
           " min-height: 0; min-width: 0; padding: 0; margin: 0; border: none;"
           " border-radius: 0; background: none; box-shadow: none; outline: none; }";
  // GTK gives a widget no less than its CSS minimum, so a theme's minimum could push a control
  // past its described size; hence the zeros here and for edit boxes and tabs.
  if (kind == ControlKind::Button)
    return "button { min-height: 0; min-width: 0; padding: 0 4px; margin: 0;"
           " border-radius: 3px; }";
  if (kind == ControlKind::Edit)
    return "entry { min-height: 0; min-width: 0; padding: 0 3px; margin: 0;"
           " border-radius: 2px; }";
  if (kind == ControlKind::TransparentLabel)
    return "label { background: none; padding: 0; margin: 0; }";
  if (kind == ControlKind::Label) return "label { padding: 0; margin: 0; }";
  if (kind == ControlKind::Status)
    return "box { background-color: #f0f0f0; border-top: 1px solid #c8c8c8; }";
  if (kind == ControlKind::Group) return "frame > border { border-radius: 2px; }";
  if (kind == ControlKind::Notebook)
    return "notebook > header tab { min-height: 0; min-width: 0; padding: 3px 12px; }";
  if (kind == ControlKind::Tabs)
    // Fixed-width tab boxes plus no tab padding, borders or margins: tabs lie exactly one
    // tab width apart, as the close button's placement assumes.
    return "notebook > header { padding: 0; }"
           " notebook > header tab { min-height: 0; min-width: 0; padding: 3px 0px; margin: 0;"
           " border-left-width: 0; border-right-width: 0; }"
           " notebook > header > tabs { margin: 0; }";
  return "";
}

namespace {

// A parse error goes to stderr and the provider is returned all the same, so both callers attach
// it without a check.
Glib::RefPtr<Gtk::CssProvider> Parsed(const std::string& css) {
  auto provider = Gtk::CssProvider::create();
  try {
    provider->load_from_data(css);
  } catch (const Glib::Error& e) {
    std::cerr << "kivo: css: " << e.what() << '\n';
  }
  return provider;
}

}  // namespace

Glib::RefPtr<Gtk::CssProvider> AddCss(Gtk::Widget& widget, const std::string& css) {
  auto provider = Parsed(css);
  widget.get_style_context()->add_provider(provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  return provider;
}

void AddFixedCss(Gtk::Widget& widget, const std::string& css) {
  // A handful of distinct rules, kept for the program's life.
  static std::map<std::string, Glib::RefPtr<Gtk::CssProvider>> parsed;
  // First use inserts a null pointer under this exact text, and the reference lets the next line
  // fill that slot. Reloading a shared provider would restyle all its widgets, so it is not handed
  // out as AddCss does.
  Glib::RefPtr<Gtk::CssProvider>& provider = parsed[css];
  if (!provider) provider = Parsed(css);
  widget.get_style_context()->add_provider(provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

std::string ColorCss(const std::string& node, int bgr) {
  char rgb[8];
  // Red is the low byte: 0x00FF8000 has red 00, green 80 and blue ff, giving #0080ff. Those seven
  // characters and the terminator fill rgb exactly.
  std::snprintf(rgb, sizeof rgb, "#%02x%02x%02x", bgr & 0xFF, (bgr >> 8) & 0xFF,
                (bgr >> 16) & 0xFF);
  // Naming :backdrop as well keeps the colour while the window is inactive.
  return node + ", " + node + ":backdrop { color: " + rgb + "; }";
}

}  // namespace kivo::gtk
