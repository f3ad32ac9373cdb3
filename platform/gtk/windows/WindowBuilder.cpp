// Window descriptions to widgets.
#include "platform/gtk/windows/WindowBuilder.h"

#include <atk/atk.h>
#include <gtkmm/box.h>
#include <gtkmm/checkmenuitem.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/frame.h>
#include <gtkmm/menu.h>
#include <gtkmm/menubar.h>
#include <gtkmm/separator.h>

#include <algorithm>
#include <map>

#include "platform/gtk/widgets/Resources.h"
#include "platform/gtk/widgets/Styles.h"
#include "platform/gtk/windows/Controls.h"
#include "platform/gtk/windows/EditBox.h"
#include "platform/gtk/windows/PageArea.h"
#include "platform/gtk/windows/PictureButton.h"

namespace kivo::gtk {

namespace {

// Turns control descriptions into units of w, one at a time and in their given order. Add makes
// the Control, and the Build function of its kind fills in the widget pointers. A child finds its
// parent through units, so a parent must be described before its children.
struct Builder {
  WindowInstance& w;
  std::unique_ptr<BrowseBox> firstBox;  // made before the other controls, already starting
  Gtk::MenuBar* menuBar = nullptr;
  // A name used twice leads to the later control.
  std::map<std::string, int> units;  // control name -> unit

  void Add(const ControlDesc& d);
  void BuildMenu(Control& c, const ControlDesc& d);
  void BuildItem(Control& c, const ControlDesc& d);
  void BuildButton(Control& c, const ControlDesc& d);
  void BuildEdit(Control& c, const ControlDesc& d);
  void BuildLabel(Control& c, const ControlDesc& d);
  void BuildGroup(Control& c, const ControlDesc& d);
  void BuildNotebook(Control& c, const ControlDesc& d);
  void BuildPage(Control& c, const ControlDesc& d);
  void BuildTabs(Control& c, const ControlDesc& d);
  void BuildTab(Control& c, const ControlDesc& d);
  void BuildStatus(Control& c, const ControlDesc& d);
  void BuildList(Control& c, const ControlDesc& d);
  void BuildTable(Control& c, const ControlDesc& d);
};

// GTK 3 has no per-widget cursor: set it on the input window the pointer enters.
void SetPointer(Gtk::Widget& widget, const std::string& pointer) {
  // "hand" becomes the CSS cursor name "pointer" and "ibeam" becomes "text"; any other value,
  // empty included, leaves the widget's cursor alone. The names are literals, so the handler may
  // keep the bare pointer.
  const char* cursor = pointer == "hand" ? "pointer" : pointer == "ibeam" ? "text" : nullptr;
  if (!cursor) return;
  widget.add_events(Gdk::ENTER_NOTIFY_MASK);
  widget.signal_enter_notify_event().connect(
      [cursor](GdkEventCrossing* e) {
        // A cursor theme may lack the name, which gives null and leaves the cursor as it was. The
        // GDK window holds its own reference, so this one is released at once.
        if (GdkCursor* c = gdk_cursor_new_from_name(gdk_window_get_display(e->window), cursor)) {
          gdk_window_set_cursor(e->window, c);
          g_object_unref(c);
        }
        return false;
      },
      false);
}

// The CSS node that carries a kind's font.
std::string FontNode(ControlKind kind) {
  // The node has to match the widget the kind's Build function makes, or the font rule selects
  // nothing. List and Table fall to the default, but they also get their font through their own
  // constructors.
  switch (kind) {
    case ControlKind::Edit: return "entry";
    case ControlKind::Button:
    case ControlKind::Picture: return "button";
    case ControlKind::Status: return "box";
    case ControlKind::Group: return "frame";
    case ControlKind::Notebook:
    case ControlKind::Tabs: return "notebook";
    default: return "label";
  }
}

// Browse boxes leave early, since AddBrowseBox makes and registers their unit. Any other control
// is registered first, then built, then styled, named and placed in the client area.
void Builder::Add(const ControlDesc& d) {
  const ControlKind k = d.Kind();
  if (k == ControlKind::Browse) {
    // All browse boxes share one stack, placed by AddBrowseBox when it makes the stack. So the
    // rectangle must be set before that call, and only the first browse description's counts.
    if (!w.browseStack)
      w.stackRect = {d.Int("left"), d.Int("top"), d.Int("width"), d.Int("height")};
    // The first browse description takes the box that is already starting. Later ones pass null,
    // and AddBrowseBox makes a new box for them.
    units[d.name] = AddBrowseBox(w, d.name, std::move(firstBox)).unit;
    return;
  }
  auto owned = std::make_unique<Control>();
  // The reference stays good after the move into w.units: only the pointer moves, not the Control.
  Control& c = *owned;
  // A unit number is the control's index in w.units, so it must be read before the push. The
  // window itself is unit 0, and the first control gets 1.
  c.unit = static_cast<int>(w.units.size());
  c.kind = k;
  c.name = d.name;
  c.rect = {d.Int("left"), d.Int("top"), d.Int("width"), d.Int("height")};
  c.visible = d.Int("visible", 1) != 0;
  c.text = d.Text("caption");
  if (d.Has("parent")) {
    // A parent that is unknown, or described further down, leaves c.parent at its default.
    auto it = units.find(d.Text("parent"));
    if (it != units.end()) c.parent = it->second;
  }
  units[d.name] = c.unit;
  w.units.push_back(std::move(owned));

  using Build = void (Builder::*)(Control&, const ControlDesc&);
  // A kind without an entry builds nothing but still keeps its unit number.
  static const std::map<ControlKind, Build> kBuilders = {
      {ControlKind::Menu, &Builder::BuildMenu},
      {ControlKind::Item, &Builder::BuildItem},
      {ControlKind::Picture, &Builder::BuildButton},
      {ControlKind::Button, &Builder::BuildButton},
      {ControlKind::Label, &Builder::BuildLabel},
      {ControlKind::TransparentLabel, &Builder::BuildLabel},
      {ControlKind::Edit, &Builder::BuildEdit},
      {ControlKind::Group, &Builder::BuildGroup},
      {ControlKind::Notebook, &Builder::BuildNotebook},
      {ControlKind::Page, &Builder::BuildPage},
      {ControlKind::Tabs, &Builder::BuildTabs},
      {ControlKind::Tab, &Builder::BuildTab},
      {ControlKind::Status, &Builder::BuildStatus},
      {ControlKind::List, &Builder::BuildList},
      {ControlKind::Table, &Builder::BuildTable},
  };
  if (auto it = kBuilders.find(k); it != kBuilders.end()) (this->*it->second)(c, d);
  // Menus, items, pages and tabs set no c.widget: they live inside a menu, notebook or strip and
  // are not placed in the client area.
  if (!c.widget) return;

  std::string css = KindCss(k);
  // A picture button shows no text, so it gets no font rule.
  if (k != ControlKind::Picture)
    css += " " + FontNode(k) + " { " + FontCss(d.Text("font"), d.Int("fontsize")) + " }";
  AddFixedCss(*c.widget, css);
  if (d.Has("color")) SetTextColor(c, d.Int("color"));
  if (!d.Text("tooltip").empty()) c.widget->set_tooltip_text(d.Text("tooltip"));
  Identify(*c.widget, d.name);
  if (k == ControlKind::Group && d.Has("pointer")) {
    // A frame has no input window of its own to carry a cursor.
    auto* events = Gtk::manage(new Gtk::EventBox);
    // An invisible event box only receives input and paints nothing over the frame.
    events->set_visible_window(false);
    events->add(*c.widget);
    // The frame is now a child of the event box and needs its own show; from here on c.widget
    // means the event box, which is what gets placed. Style and name were applied to the frame
    // before the swap.
    c.widget->show();
    c.widget = events;
  }
  SetPointer(*c.widget, d.Text("pointer"));
  // Each widget goes straight into the client area, even one with a parent control; Absolute gives
  // its rectangle there.
  w.client->Place(*c.widget, Absolute(w, c));
}

// The bar is made with the first menu, so a window without menus has none, and w.menuBar is then
// left unset. BuildWindow packs it once all controls are added.
void Builder::BuildMenu(Control& c, const ControlDesc& d) {
  if (!menuBar) {
    menuBar = Gtk::manage(new Gtk::MenuBar);
    w.menuBar = menuBar;
  }
  auto* item = Gtk::manage(new Gtk::MenuItem(d.Text("caption")));  // shown exactly as given
  auto* menu = Gtk::manage(new Gtk::Menu);
  // A menu that lay over the page leaves it blank without a compositor (WebKit draws nothing
  // anew for the uncovered part): the window draws itself again once the menu has gone.
  Gtk::Window* window = w.window.get();
  menu->signal_hide().connect([window] { window->queue_draw(); });
  item->set_submenu(*menu);
  menuBar->append(*item);
  Identify(*item, d.name);
  // Items described later find this as their parent's item and append to its submenu.
  c.item = item;
}

// Nesting follows from the parent names. Item B under menu A joins the submenu BuildMenu made;
// item C under B finds B without a submenu, gives it one and joins that.
void Builder::BuildItem(Control& c, const ControlDesc& d) {
  Gtk::MenuItem* item = nullptr;
  if (d.Has("check")) {
    auto* check = Gtk::manage(new Gtk::CheckMenuItem(d.Text("caption")));
    // This changes only the look of the mark. The items form no radio group, so ticking one does
    // not untick the others.
    check->set_draw_as_radio(d.Text("check") == "radio");
    c.check = check;
    item = check;
  } else {
    item = Gtk::manage(new Gtk::MenuItem(d.Text("caption")));
  }
  Control* parent = w.Unit(c.parent);
  // An item that others name as their parent opens a menu of its own.
  if (parent && parent->item && !parent->item->get_submenu()) {
    auto* menu = Gtk::manage(new Gtk::Menu);
    parent->item->set_submenu(*menu);
    menu->show();
  }
  if (parent && parent->item) parent->item->get_submenu()->append(*item);
  WindowInstance* win = &w;
  // The handler reads settingCheck at the moment of activation, because GTK also activates a check
  // item when code sets its tick. The pointer stays valid while w.units holds the Control.
  Control* self = &c;
  item->signal_activate().connect([win, self, u = c.unit] {
    // A tick the handlers set is no choice of the user's.
    if (!self->settingCheck) win->raise(u, Event::Clicked, {}, false);
  });
  Identify(*item, d.name);
  c.item = item;
}

// Both button kinds share the click event. The pictures are loaded at the size of the control's
// rectangle, and menu=1 has an effect on picture buttons only.
void Builder::BuildButton(Control& c, const ControlDesc& d) {
  Gtk::Button* b = d.Kind() == ControlKind::Picture
                       ? Gtk::manage(new PictureButton(d.List("pictures"), c.rect.w, c.rect.h))
                       : Gtk::manage(new Gtk::Button(c.text));
  c.widget = c.button = b;
  WindowInstance* win = &w;
  b->signal_clicked().connect([win, u = c.unit] { win->raise(u, Event::Clicked, {}, false); });
  // A button with a menu (menu=1) raises MenuAsked on a right click or a held press.
  if (auto* picture = dynamic_cast<PictureButton*>(b); picture && d.Int("menu") != 0)
    picture->onMenuAsked = [win, u = c.unit] { win->raise(u, Event::MenuAsked, {}, false); };
}

void Builder::BuildEdit(Control& c, const ControlDesc& d) {
  c.widget = c.entry = MakeEditBox(w.raise, c.unit, c.settingText);
}

void Builder::BuildLabel(Control& c, const ControlDesc& d) {
  auto* l = Gtk::manage(new Gtk::Label(LabelText(c.text)));
  l->set_xalign(0);
  l->set_yalign(0);
  l->set_ellipsize(Pango::ELLIPSIZE_NONE);
  // A label 31 high stays on one line; at 32 it wraps, inside a word if the word alone is too long
  // for the line.
  if (c.rect.h >= 32) {  // room for more than one line: break long lines as the system does
    l->set_line_wrap(true);
    l->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  }
  c.widget = c.label = l;
}

void Builder::BuildGroup(Control& c, const ControlDesc& d) {
  // A group without a caption and at most 2 high serves as a dividing line. It has no label, so
  // c.label stays unset.
  if (c.text.empty() && c.rect.h <= 2) {
    c.widget = Gtk::manage(new Gtk::Separator(Gtk::ORIENTATION_HORIZONTAL));
    return;
  }
  // GTK takes the caption's position as a fraction, worked out below from the width. Width 360
  // gives 6/300 = 0.02; width 72 gives 6/12 = 0.5, and narrower groups are held at 0.5. The inner
  // maximum keeps a width of 60 from dividing by zero.
  auto* f = Gtk::manage(new Gtk::Frame(d.Text("caption")));
  f->set_shadow_type(Gtk::SHADOW_ETCHED_IN);
  // The caption starts a few pixels in, with the border line on both sides of it.
  f->set_label_align(std::min(0.5f, 6.0f / static_cast<float>(std::max(1, c.rect.w - 60))), 0.5f);
  c.widget = f;
  c.label = dynamic_cast<Gtk::Label*>(f->get_label_widget());
}

void Builder::BuildNotebook(Control& c, const ControlDesc& d) {
  auto* nb = Gtk::manage(new Gtk::Notebook);
  nb->set_can_focus(true);
  c.widget = c.notebook = nb;
  // The pages are empty; their children lie in the client area, shown with their page.
  WindowInstance* win = &w;
  // Connected after the default handler, so the notebook's current page is already the new one
  // when ApplyVisibility runs. Appending the first page switches too, so this can run while later
  // units are not built yet.
  nb->signal_switch_page().connect([win](Gtk::Widget*, guint) { ApplyVisibility(*win); }, true);
}

void Builder::BuildPage(Control& c, const ControlDesc& d) {
  Control* parent = w.Unit(c.parent);
  if (!parent || !parent->notebook) return;
  // A page drops its described rectangle and borrows its parent's notebook; c.page is its index
  // there.
  c.rect = {};
  c.notebook = parent->notebook;
  auto* page = Gtk::manage(new Gtk::Box);
  auto* tab = Gtk::manage(new Gtk::Label(d.Text("caption")));
  // Shown before it is appended, since a notebook does not switch to a hidden page.
  page->show();
  tab->show();
  c.page = c.notebook->append_page(*page, *tab);
  c.label = tab;
  Identify(*page, d.name);
}

void Builder::BuildTabs(Control& c, const ControlDesc& d) {
  c.strip = std::make_unique<TabStrip>(d.Int("tabwidth", 143),
                                       FontCss(d.Text("font"), d.Int("fontsize")));
  // Pictures are added in the order listed, each at 16 by 16; a tab without an image entry passes
  // -1 instead of a number.
  for (const auto& file : d.List("images")) c.strip->AddImage(LoadScaledPicture(file, 16, 16));
  c.widget = &c.strip->Widget();
}

void Builder::BuildTab(Control& c, const ControlDesc& d) {
  Control* parent = w.Unit(c.parent);
  if (!parent || !parent->strip) return;
  TabStrip& strip = *parent->strip;
  // Inserting at Count() appends, so tabs stand in the order described. The count then grows by
  // one, which is why the new tab's box is looked up at Count() - 1.
  strip.Insert(strip.Count(), c.text, d.Text("tooltip"), d.Int("image", -1));
  if (auto* box = strip.TabBox(strip.Count() - 1)) Identify(*box, d.name);
}

void Builder::BuildStatus(Control& c, const ControlDesc& d) {
  auto* box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL));
  auto* l = Gtk::manage(new Gtk::Label(c.text));
  l->set_xalign(0);
  l->set_ellipsize(Pango::ELLIPSIZE_END);
  l->set_margin_start(4);
  box->pack_start(*l, true, true);
  l->show();
  // The box is what gets placed and styled, matching FontNode's "box"; the label inside it carries
  // the text.
  c.widget = box;
  c.label = l;
}

void Builder::BuildList(Control& c, const ControlDesc& d) {
  c.rows = std::make_unique<RowList>(d.name, FontCss(d.Text("font"), d.Int("fontsize")));
  WindowInstance* win = &w;
  // One Clicked event serves all buttons of the list: index tells the row and action tells which
  // button.
  c.rows->onClicked = [win, u = c.unit](int row, int action) {
    EventArgs a;
    a.index = row;
    a.action = action;
    // Later: the handler rewrites the rows, this button's among them.
    win->raise(u, Event::Clicked, a, true);
  };
  c.widget = &c.rows->Widget();
}

void Builder::BuildTable(Control& c, const ControlDesc& d) {
  c.table = std::make_unique<Table>(d.name, FontCss(d.Text("font"), d.Int("fontsize")),
                                    d.List("columns"), d.List("widths"));
  WindowInstance* win = &w;
  // Opening a row is raised later, after the table's own signal has returned, while a released key
  // is raised at once.
  c.table->onOpened = [win, u = c.unit](int row) {
    EventArgs a;
    a.index = row;
    win->raise(u, Event::RowOpened, a, true);
  };
  c.table->onKeyReleased = [win, u = c.unit](int keyCode, int modifiers) {
    EventArgs a;
    a.keyCode = keyCode;
    a.modifiers = modifiers;
    win->raise(u, Event::KeyReleased, a, false);
  };
  c.widget = &c.table->Widget();
}

// The strips' events start once the designed tabs are in: nothing is raised while building.
void ConnectStrips(WindowInstance& w) {
  for (auto& c : w.units) {
    if (!c || !c->strip) continue;
    const int u = c->unit;
    // The handlers hold a reference to the raise member of the WindowInstance. BuildWindow hands
    // that object on by pointer and does not move it, so the reference lasts as long as the window
    // instance.
    RaiseFn& raise = w.raise;
    c->strip->onChosen = [&raise, u](int index) {
      EventArgs a;
      a.index = index;
      raise(u, Event::TabChosen, a, false);
    };
    c->strip->onDoubleClick = [&raise, u](int x, int y, int mods) {
      EventArgs a;
      a.x = x;
      a.y = y;
      a.modifiers = mods;
      raise(u, Event::DoubleClicked, a, false);
    };
    c->strip->onChanged = [&raise, u] { raise(u, Event::TabsChanged, {}, false); };
    c->strip->onMiddleClick = [&raise, u](int index) {
      EventArgs a;
      a.index = index;
      raise(u, Event::TabMiddleClicked, a, false);
    };
  }
}

}  // namespace

// Gives the widget one name in two places: the GTK name, which CSS can select, and the accessible
// id, by which accessibility tools find it.
void Identify(Gtk::Widget& widget, const std::string& name) {
  widget.set_name(name);
  if (AtkObject* a = gtk_widget_get_accessible(widget.gobj()))
    atk_object_set_accessible_id(a, name.c_str());
}

// Builds the whole window but leaves showing it to the caller. With an owner it is a modal dialog
// centred on that window; without one it opens at the described position.
std::unique_ptr<WindowInstance> BuildWindow(const WindowDesc& desc, int id, Gtk::Window* owner,
                                            RaiseFn raise) {
  // A web process takes longer to start than the whole window takes to build: the first page's
  // process starts before anything else, and the window is built meanwhile.
  std::unique_ptr<BrowseBox> firstBox;
  // A window that describes no browse box starts no web process here.
  if (std::any_of(desc.controls.begin(), desc.controls.end(),
                  [](const ControlDesc& c) { return c.Kind() == ControlKind::Browse; })) {
    firstBox = std::make_unique<BrowseBox>();
    firstBox->StartWebProcess();
  }
  auto inst = std::make_unique<WindowInstance>();
  WindowInstance& w = *inst;
  w.id = id;
  w.name = desc.window.name;
  // Set before any control is built, because their handlers raise events through w.
  w.raise = std::move(raise);
  w.window = std::make_unique<Gtk::Window>();
  Gtk::Window& win = *w.window;
  const ControlDesc& d = desc.window;
  Identify(win, d.name);
  win.set_title(d.Text("caption"));
  if (d.Text("frame") == "fixed") win.set_resizable(false);
  if (d.Has("icon"))
    if (auto icon = LoadPicture(d.Text("icon"), 48, 48)) win.set_icon(icon);
  if (owner) {
    win.set_transient_for(*owner);
    win.set_modal(true);
    win.set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
    win.set_position(Gtk::WIN_POS_CENTER_ON_PARENT);
  } else {
    win.move(d.Int("left"), d.Int("top"));
  }
  // The window takes unit 0, so it must be pushed before the builder adds a control.
  auto window = std::make_unique<Control>();
  window->kind = ControlKind::Window;
  window->name = d.name;
  window->text = d.Text("caption");
  w.units.push_back(std::move(window));

  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL));
  // The described size includes the window frame, so the frame's share is taken off for the client
  // area.
  w.client =
      Gtk::manage(new ClientArea(d.Int("width") - kFrameWidth, d.Int("height") - kFrameHeight));
  Builder b{w, std::move(firstBox), nullptr, {}};
  for (const auto& c : desc.controls) b.Add(c);
  // Whether there is a menu bar is known only after all controls are added. It is packed before
  // the client area so that it lies above it.
  if (b.menuBar) {
    column->pack_start(*b.menuBar, false, false);
    b.menuBar->show_all();
  }
  column->pack_start(*w.client, true, true);
  // A new text asks for a layout at the same size: these would redraw the whole window, page and
  // all, each time. A control that moves or resizes still redraws where it was and is.
  win.set_redraw_on_allocate(false);
  column->set_redraw_on_allocate(false);
  w.client->set_redraw_on_allocate(false);
  win.add(*column);
  column->show();
  w.client->show();
  // Runs once all units exist. The strips are connected last, so this first pass raises no tab
  // events either.
  ApplyVisibility(w);
  ConnectStrips(w);
  return inst;
}

}  // namespace kivo::gtk
