// Windows and their controls as the handlers see them: program texts in, program texts out.
#include "platform/gtk/windows/WindowsPort.h"

#include <algorithm>

#include "platform/Text.h"
#include "platform/gtk/Convert.h"
#include "platform/gtk/widgets/EntryIcon.h"
#include "platform/gtk/windows/Controls.h"
#include "platform/gtk/windows/Fullscreen.h"
#include "platform/gtk/windows/PictureButton.h"
#include "platform/gtk/windows/WindowBuilder.h"

namespace kivo::gtk {

namespace {

// Every event reaches its handler through a binding, so the texts an event carries (raised
// in UTF-8, as GTK and WebKit give them) become program texts here, once.
Handler InProgramTexts(Handler handler) {
  return [handler = std::move(handler)](const EventArgs& args) {
    if (args.address.empty() && args.title.empty() && args.download.name.empty() &&
        args.download.folder.empty())
      return handler(args);
    EventArgs program = args;
    program.address = FromUtf8(args.address);
    program.title = FromUtf8(args.title);
    program.download.name = FromUtf8(args.download.name);
    program.download.folder = FromUtf8(args.download.folder);
    handler(program);
  };
}

// An edit box's selection, in the program's bytes.
int SelectedBytes(Gtk::Entry& entry) {
  int start = 0, end = 0;
  if (!entry.get_selection_bounds(start, end)) return 0;
  if (start > end) std::swap(start, end);
  const Glib::ustring text = entry.get_text();
  return static_cast<int>(
      FromUtf8(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start))).size());
}

// Selects from the start of the text over as many whole characters as fit in bytes.
void SelectBytes(Gtk::Entry& entry, int bytes) {
  const std::string gb = FromUtf8(entry.get_text());
  int chars = 0;
  size_t i = 0;
  while (i < gb.size()) {
    const size_t next = i + static_cast<size_t>(text::CharLenAt(gb, i));
    if (next > static_cast<size_t>(std::max(bytes, 0))) break;
    i = next;
    ++chars;
  }
  entry.select_region(0, chars);
}

}  // namespace

// Names are program texts like any other; the descriptions spell them in UTF-8.
void WindowsPort::Bind(const std::string& window, const std::string& control, Event event,
                       Handler handler) {
  m_registry.Bind(ToUtf8(window), ToUtf8(control), event, InProgramTexts(std::move(handler)));
}

int WindowsPort::Run(const std::string& startWindow) {
  return m_registry.Run(ToUtf8(startWindow));
}

void WindowsPort::OpenModal(const std::string& window) {
  m_registry.OpenModal(ToUtf8(window));
}

ComponentRef WindowsPort::Find(const std::string& window, const std::string& control) {
  return m_registry.Find(ToUtf8(window), ToUtf8(control));
}

void WindowsPort::Maximize(ComponentRef window) {
  if (auto* w = m_registry.Instance(window.window)) w->window->maximize();
}

int WindowsPort::GetInt(ComponentRef control, Prop prop) {
  WindowInstance* w = nullptr;
  Control* c = m_registry.Resolve(control, &w);
  if (!c) return 0;
  if (prop == Prop::SelLength && c->unit != 0) return c->entry ? SelectedBytes(*c->entry) : 0;
  return GetProp(*w, *c, prop);
}

void WindowsPort::SetInt(ComponentRef control, Prop prop, int value) {
  WindowInstance* w = nullptr;
  Control* c = m_registry.Resolve(control, &w);
  if (!c) return;
  if (prop == Prop::SelLength && c->unit != 0) {
    if (c->entry) SelectBytes(*c->entry, value);
    return;
  }
  SetProp(*w, *c, prop, value);
}

std::string WindowsPort::GetText(ComponentRef control) {
  WindowInstance* w = nullptr;
  Control* c = m_registry.Resolve(control, &w);
  if (!c) return std::string();
  if (!c->entry && !c->box && c->programText) return *c->programText;
  return FromUtf8(GetControlText(*w, *c));
}

void WindowsPort::SetText(ComponentRef control, const std::string& text) {
  WindowInstance* w = nullptr;
  Control* c = m_registry.Resolve(control, &w);
  if (!c) return;
  if (!c->entry) c->programText = text;
  SetControlText(*w, *c, ToUtf8(text));
}

void WindowsPort::Focus(ComponentRef control) {
  WindowInstance* w = nullptr;
  Control* c = m_registry.Resolve(control, &w);
  if (!c) return;
  if (c->unit == 0)
    w->window->present();
  else if (c->box)
    c->box->Widget().grab_focus();
  else if (c->entry)
    c->entry->grab_focus();
  else if (c->widget)
    c->widget->grab_focus();
}

void WindowsPort::Raise(ComponentRef control) {
  WindowInstance* w = nullptr;
  Control* c = m_registry.Resolve(control, &w);
  if (!c) return;
  if (c->unit == 0)
    w->window->present();
  else if (c->box) {
    // A page's own full screen belongs to that page: another page in front ends it.
    if (w->fullscreen == FullscreenMode::Page && w->fullscreenPage != c->box->Widget().gobj())
      SetFullscreen(*w, false);
    w->browseStack->set_visible_child(c->box->Widget());
  } else if (c->widget)
    w->client->RaiseChild(*c->widget);
}

void WindowsPort::SetStatusText(ComponentRef statusBar, int part, const std::string& text) {
  Control* c = m_registry.Resolve(statusBar);
  if (!c || c->kind != ControlKind::Status || part != 0) return;
  c->programText = text;
  c->text = ToUtf8(text);
  c->label->set_text(c->text);
}

void WindowsPort::SetEditIcon(ComponentRef edit, EditIcon icon, const std::string& tooltip) {
  Control* c = m_registry.Resolve(edit);
  if (c && c->entry) ShowEntryIcon(*c->entry, icon, ToUtf8(tooltip));
}

void WindowsPort::ShowIconNote(ComponentRef edit, const std::string& heading,
                               const std::string& text) {
  Control* c = m_registry.Resolve(edit);
  if (c && c->entry) OpenEntryNote(*c->entry, ToUtf8(heading), ToUtf8(text));
}

void WindowsPort::PopUpMenu(ComponentRef control, const std::vector<std::string>& items) {
  WindowInstance* w = nullptr;
  Control* c = m_registry.Resolve(control, &w);
  if (!c || !c->widget || items.empty()) return;
  c->popupMenu = std::make_unique<Gtk::Menu>();
  Gtk::Menu& menu = *c->popupMenu;
  Identify(menu, c->name + ":菜单");
  for (size_t i = 0; i < items.size(); ++i) {
    auto* item = Gtk::manage(new Gtk::MenuItem(ToUtf8(items[i])));
    Identify(*item, c->name + ":菜单:" + std::to_string(i));
    WindowInstance* win = w;
    item->signal_activate().connect([win, u = c->unit, i] {
      EventArgs a;
      a.index = static_cast<int>(i);
      win->raise(u, Event::MenuChosen, a, true);
    });
    menu.append(*item);
  }
  menu.show_all();
  menu.attach_to_widget(*c->widget);
  // Uncovered page parts are drawn again once the menu has gone, as under the menu bar.
  menu.signal_hide().connect([win = w] { win->window->queue_draw(); });
  // The press that asked for it lets the menu take the pointer as GTK wants.
  std::unique_ptr<GdkEvent, void (*)(GdkEvent*)> current(gtk_get_current_event(), gdk_event_free);
  const GdkEvent* trigger = current.get();
  if (auto* picture = dynamic_cast<PictureButton*>(c->widget); picture && !trigger)
    trigger = picture->MenuPress();
  menu.popup_at_widget(c->widget, Gdk::GRAVITY_SOUTH_WEST, Gdk::GRAVITY_NORTH_WEST, trigger);
}

}  // namespace kivo::gtk
