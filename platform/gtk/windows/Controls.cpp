// Properties, texts and placement of the described controls.
#include "platform/gtk/windows/Controls.h"

#include <algorithm>

#include "platform/gtk/widgets/Styles.h"

namespace kivo::gtk {

namespace {

// Climbs the parents until one is hidden or the chain ends; a parent that no longer exists hides
// nothing. A page with index 1 is hidden while its notebook shows page 0, and so is everything on
// it. The answer depends on the current page, so ApplyVisibility has to run again after a page
// switch.
bool Shown(WindowInstance& w, const Control& c) {
  if (!c.visible) return false;
  if (c.kind == ControlKind::Page && c.notebook && c.notebook->get_current_page() != c.page)
    return false;
  const Control* parent = c.parent ? w.Unit(c.parent) : nullptr;
  return !parent || Shown(w, *parent);
}

// Browse boxes share the stack's rectangle, so moving or sizing one does it for all of them.
Rect& RectOf(WindowInstance& w, Control& c) {
  return c.kind == ControlKind::Browse ? w.stackRect : c.rect;
}

// Before the bar is laid out its allocated height is not yet meaningful, so the natural height
// serves as the lower bound.
int MenuBarHeight(WindowInstance& w) {
  if (!w.menuBar) return 0;
  int min = 0, nat = 0;
  w.menuBar->get_preferred_height(min, nat);
  return std::max(w.menuBar->get_allocated_height(), nat);
}

int GetWindowProp(WindowInstance& w, Prop prop) {
  int x = 0, y = 0;
  w.window->get_position(x, y);
  switch (prop) {
    case Prop::Left: return x;
    case Prop::Top: return y;
    // Until the first allocation clientW is 0 and the wanted width stands in. A client area 792
    // wide reads as 800.
    case Prop::Width: return (w.clientW ? w.clientW : w.client->WantedWidth()) + kFrameWidth;
    case Prop::Height: return (w.clientH ? w.clientH : w.client->WantedHeight()) + kFrameHeight;
    case Prop::Visible: return w.window->get_visible() ? 1 : 0;
    case Prop::TextColor: return w.units[0]->textColor;
    case Prop::SelLength:
    case Prop::Checked: return 0;
  }
  return 0;
}

void SetWindowProp(WindowInstance& w, Prop prop, int value) {
  int x = 0, y = 0;
  w.window->get_position(x, y);
  // A resize asked for a moment ago may not have arrived yet: build on it, not on the old size.
  const int cw = w.client->WantedWidth();
  const int ch = w.client->WantedHeight();
  switch (prop) {
    case Prop::Left: w.window->move(value, y); break;
    case Prop::Top: w.window->move(x, value); break;
    case Prop::Width:
    case Prop::Height: {
      // The reverse of the reading: 800 gives a client width of 792, and anything up to 9 gives 1,
      // since GTK needs a positive size.
      const int nw = prop == Prop::Width ? std::max(1, value - kFrameWidth) : cw;
      const int nh = prop == Prop::Height ? std::max(1, value - kFrameHeight) : ch;
      w.client->SetWanted(nw, nh);  // a fixed-size window follows its natural size
      // The GTK window also holds the menu bar, which the port's height leaves out, so it is added
      // here only.
      w.window->resize(nw, nh + MenuBarHeight(w));
      break;
    }
    case Prop::Visible:
      if (value)
        w.window->show();
      else
        w.window->hide();
      break;
    case Prop::TextColor: w.units[0]->textColor = value; break;
    case Prop::SelLength:
    case Prop::Checked: break;
  }
}

}  // namespace

// A lone "\r" becomes a line break too, and "\r\n" gives one break, not two: "a\r\nb\rc" turns
// into three lines.
std::string LabelText(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      out += '\n';
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Only the position changes, not the size. A label at (10, 5) in a group at (20, 30) comes out at
// (30, 35).
Rect Absolute(WindowInstance& w, const Control& c) {
  Rect r = c.kind == ControlKind::Browse ? w.stackRect : c.rect;
  for (const Control* p = c.parent ? w.Unit(c.parent) : nullptr; p;
       p = p->parent ? w.Unit(p->parent) : nullptr) {
    r.x += p->rect.x;
    r.y += p->rect.y;
  }
  return r;
}

void Layout(WindowInstance& w) {
  for (auto& c : w.units) {
    if (!c || c->unit == 0) continue;
    // The result is stored in rect, so GetProp reports it: a bar 22 high in a client area 600 high
    // gets y = 578. Before the first allocation there is no bottom edge to count from.
    if (c->kind == ControlKind::Status && w.clientH > 0) {
      // The status bar keeps to the bottom edge at the full width; the handlers' layout rule
      // leaves it alone.
      c->rect = {0, w.clientH - c->rect.h, w.clientW, c->rect.h};
    }
    if (c->widget) w.client->Place(*c->widget, Absolute(w, *c));
  }
  // Full screen leaves stackRect untouched, so the next Layout after it ends puts the pages back.
  if (w.browseStack)
    w.client->Place(*w.browseStack, w.fullscreen == FullscreenMode::Off
                                        ? w.stackRect
                                        : Rect{0, 0, w.clientW, w.clientH});
}

void ApplyVisibility(WindowInstance& w) {
  for (auto& c : w.units) {
    if (!c || c->unit == 0) continue;
    const bool shown = Shown(w, *c);
    // In full screen the page area alone shows.
    if (c->widget) c->widget->set_visible(shown && w.fullscreen == FullscreenMode::Off);
    if (c->item) c->item->set_visible(shown);
    if (c->box) c->box->Widget().set_visible(shown);
  }
}

int GetProp(WindowInstance& w, Control& c, Prop prop) {
  if (c.unit == 0) return GetWindowProp(w, prop);
  const Rect& r = RectOf(w, c);
  switch (prop) {
    case Prop::Left: return r.x;
    case Prop::Top: return r.y;
    case Prop::Width: return r.w;
    case Prop::Height: return r.h;
    // The control's own flag: a visible control on a hidden parent still reads 1.
    case Prop::Visible: return c.visible ? 1 : 0;
    case Prop::TextColor: return c.textColor;
    case Prop::SelLength: return 0;
    case Prop::Checked: return c.check && c.check->get_active() ? 1 : 0;
  }
  return 0;
}

void SetProp(WindowInstance& w, Control& c, Prop prop, int value) {
  if (c.unit == 0) return SetWindowProp(w, prop, value);
  // A reference, so the four geometry cases write straight into the stored rectangle and break to
  // reach Layout; the other cases return, as they move nothing.
  Rect& r = RectOf(w, c);
  switch (prop) {
    case Prop::Left: r.x = value; break;
    case Prop::Top: r.y = value; break;
    case Prop::Width: r.w = std::max(0, value); break;
    case Prop::Height: r.h = std::max(0, value); break;
    case Prop::Visible:
      c.visible = value != 0;
      ApplyVisibility(w);
      return;
    case Prop::TextColor: SetTextColor(c, value); return;
    case Prop::SelLength: return;
    case Prop::Checked:
      if (c.check) {
        // set_active emits its signals before it returns, so the flag must be up around the call
        // for the handler to tell this from a click.
        c.settingCheck = true;
        c.check->set_active(value != 0);
        c.settingCheck = false;
      }
      return;
  }
  Layout(w);
}

std::string GetControlText(WindowInstance& w, Control& c) {
  if (c.entry) return c.entry->get_text();
  if (c.box) return c.box->Title();
  return c.text;
}

void SetControlText(WindowInstance& w, Control& c, const std::string& text) {
  if (c.entry) {
    // The "changed" signal comes during set_text, hence the flag on both sides of it. The text is
    // not copied to c.text, because GetControlText reads the entry itself.
    c.settingText = true;
    c.entry->set_text(text);
    c.settingText = false;
    return;
  }
  // Kept as given, before LabelText converts line ends, so GetControlText returns "\r\n" where the
  // label shows a line break.
  c.text = text;
  if (c.unit == 0)
    w.window->set_title(text);
  else if (c.kind == ControlKind::Label || c.kind == ControlKind::TransparentLabel)
    c.label->set_text(LabelText(text));
  else if (c.label)
    c.label->set_text(text);
  else if (c.button)
    c.button->set_label(text);
  else if (c.item)
    c.item->set_label(text);
}

void SetTextColor(Control& c, int bgr) {
  c.textColor = bgr;
  Gtk::Widget* target = c.entry    ? static_cast<Gtk::Widget*>(c.entry)
                        : c.label  ? static_cast<Gtk::Widget*>(c.label)
                        : c.button ? static_cast<Gtk::Widget*>(c.button)
                                   : c.widget;
  if (!target) return;
  // Tested in the same order as target above, so the selector names the node of the widget that
  // gets the rule.
  const std::string node = c.entry ? "entry" : c.label ? "label" : c.button ? "button" : "*";
  const std::string css = ColorCss(node, bgr);
  // Later colours reload the control's one provider, which drops the previous rule; adding a
  // provider each time would pile them up on the widget.
  if (c.colorCss) {
    try {
      c.colorCss->load_from_data(css);
    } catch (const Glib::Error&) {
    }
  } else {
    c.colorCss = AddCss(*target, css);
  }
}

}  // namespace kivo::gtk
