// Tab strip over Gtk::Notebook.
#include "platform/gtk/tabs/TabStrip.h"

#include <glibmm/checksum.h>
#include <glibmm/main.h>

#include "platform/gtk/browse/SiteIcon.h"
#include "platform/gtk/widgets/KeyCodes.h"
#include "platform/gtk/widgets/Styles.h"

namespace kivo::gtk {

struct TabStrip::Tab {
  Gtk::Box page;  // empty: the strip shows tabs only
  Gtk::Box box{Gtk::ORIENTATION_HORIZONTAL, 4};
  Gtk::Image image;
  Gtk::Label label;
  std::string caption;
  std::string tooltip;
  int imageIndex = -1;
};

namespace {

// Trailing spaces pad captions to a byte count; the fixed tab width makes them pointless.
std::string DisplayCaption(const std::string& caption) {
  std::string s = caption;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

TabStrip::TabStrip(int tabWidth, const std::string& labelCss)
    : m_tabWidth(tabWidth), m_labelCss(labelCss) {
  m_notebook.set_scrollable(true);
  m_notebook.set_show_border(true);
  // The keyboard reaches the strip (Tab), and the arrows then move along it; a click leaves
  // the focus where it was.
  m_notebook.set_can_focus(true);
  m_notebook.set_focus_on_click(false);
  m_notebook.add_events(Gdk::BUTTON_PRESS_MASK);
  m_notebook.signal_switch_page().connect(
      [this](Gtk::Widget*, guint page) { OnSwitch(static_cast<int>(page)); }, true);
  // Before the default handler, which would otherwise see the press first.
  m_notebook.signal_button_press_event().connect(
      [this](GdkEventButton* e) { return OnButtonPress(e); }, false);
}

TabStrip::~TabStrip() {
  ++m_programChange;
  while (m_notebook.get_n_pages() > 0) m_notebook.remove_page(-1);
}

int TabStrip::AddImage(const Picture& picture) {
  m_images.push_back(picture);
  return static_cast<int>(m_images.size()) - 1;
}

int TabStrip::AppendImage(const std::string& bytes) {
  // A page that retitles itself brings its icon again at every title: one image is enough.
  const std::string key = Glib::Checksum::compute_checksum(Glib::Checksum::CHECKSUM_SHA256, bytes);
  if (auto it = m_appended.find(key); it != m_appended.end()) return it->second;
  // A site gives its icon at one size: a scaled window enlarges it.
  Picture picture;
  picture.normal = DecodeIcon16(bytes);
  const int index = picture ? AddImage(picture) : 0;
  m_appended[key] = index;
  return index;
}

void TabStrip::Insert(int index, const std::string& caption, const std::string& tooltip,
                      int image) {
  if (index < 0 || index > Count()) index = Count();
  auto tab = std::make_unique<Tab>();
  tab->caption = caption;
  tab->tooltip = tooltip;
  tab->imageIndex = image;
  tab->label.set_text(DisplayCaption(caption));
  tab->label.set_xalign(0);
  tab->label.set_ellipsize(Pango::ELLIPSIZE_END);
  // Let the label shrink: the box, not the text, decides the tab's width.
  tab->label.set_width_chars(1);
  tab->label.set_max_width_chars(1);
  AddFixedCss(tab->label, "label { " + m_labelCss + " }");
  tab->image.set_size_request(16, 16);
  tab->image.property_scale_factor().signal_changed().connect(
      [this, t = tab.get()] { ShowImage(*t); });
  tab->box.pack_start(tab->image, false, false);
  tab->box.pack_start(tab->label, true, true);
  tab->box.set_size_request(m_tabWidth, -1);
  // Room for the close button that the program lays over the current tab's right end.
  tab->label.set_margin_end(18);
  if (!tooltip.empty()) tab->box.set_tooltip_text(tooltip);
  tab->box.show_all();
  ShowImage(*tab);
  tab->page.show();
  tab->box.signal_size_allocate().connect(
      [this, t = tab.get()](Gtk::Allocation&) { OnTabAllocated(t); }, true);
  ++m_programChange;
  m_notebook.insert_page(tab->page, tab->box, index);
  m_tabs.insert(m_tabs.begin() + index, std::move(tab));
  --m_programChange;
  m_lastCurrent = Current();
  Changed();
}

void TabStrip::Remove(int index) {
  if (!Valid(index)) return;
  ++m_programChange;
  m_notebook.remove_page(index);
  m_tabs.erase(m_tabs.begin() + index);
  --m_programChange;
  m_lastCurrent = Current();
  Changed();
}

void TabStrip::SetCurrent(int index) {
  if (!Valid(index) || index == Current()) return;
  ++m_programChange;
  m_notebook.set_current_page(index);
  --m_programChange;
  m_lastCurrent = Current();
  Changed();
}

std::string TabStrip::Caption(int index) const {
  return Valid(index) ? m_tabs[static_cast<size_t>(index)]->caption : "";
}

void TabStrip::SetCaption(int index, const std::string& caption) {
  if (!Valid(index)) return;
  m_tabs[static_cast<size_t>(index)]->caption = caption;
  m_tabs[static_cast<size_t>(index)]->label.set_text(DisplayCaption(caption));
}

std::string TabStrip::Tooltip(int index) const {
  return Valid(index) ? m_tabs[static_cast<size_t>(index)]->tooltip : "";
}

void TabStrip::SetTooltip(int index, const std::string& tooltip) {
  if (!Valid(index)) return;
  m_tabs[static_cast<size_t>(index)]->tooltip = tooltip;
  if (tooltip.empty())
    m_tabs[static_cast<size_t>(index)]->box.set_has_tooltip(false);
  else
    m_tabs[static_cast<size_t>(index)]->box.set_tooltip_text(tooltip);
}

int TabStrip::Image(int index) const {
  return Valid(index) ? m_tabs[static_cast<size_t>(index)]->imageIndex : -1;
}

void TabStrip::SetImage(int index, int image) {
  if (!Valid(index)) return;
  m_tabs[static_cast<size_t>(index)]->imageIndex = image;
  ShowImage(*m_tabs[static_cast<size_t>(index)]);
}

Gtk::Widget* TabStrip::TabBox(int index) {
  return Valid(index) ? &m_tabs[static_cast<size_t>(index)]->box : nullptr;
}

void TabStrip::ShowImage(Tab& tab) {
  const int i = tab.imageIndex;
  if (i >= 0 && i < ImageCount() && m_images[static_cast<size_t>(i)]) {
    ShowPicture(tab.image, m_images[static_cast<size_t>(i)]);
    tab.image.show();
  } else {
    tab.image.clear();
    tab.image.hide();
  }
}

void TabStrip::OnSwitch(int page) {
  if (m_programChange > 0 || page == m_lastCurrent) return;
  m_lastCurrent = page;
  GdkEvent* event = gtk_get_current_event();
  const bool byKeys = event && event->type == GDK_KEY_PRESS;
  if (event) gdk_event_free(event);
  // The user chose the tab. The handlers may insert and remove tabs, which a notebook must
  // not see from inside its own page switch, so they run once GTK is done with the click.
  Glib::signal_idle().connect_once(
      sigc::bind(sigc::mem_fun(*this, &TabStrip::EmitChosen), page, byKeys));
}

void TabStrip::EmitChosen(int page, bool byKeys) {
  const int tabs = Count();
  if (onChosen) onChosen(page);
  // Moving along the strip with the arrows keeps the focus on it, where the page chosen would
  // take it; a new tab keeps what the program gave it (the address bar, ready for typing).
  if (byKeys && Count() == tabs) m_notebook.grab_focus();
  Changed();
}

void TabStrip::Changed() {
  m_reportedLeft = CurrentLeft();
  if (onChanged) onChanged();
}

bool TabStrip::HeaderX(int index, int& x) {
  Gtk::Widget& box = m_tabs[static_cast<size_t>(index)]->box;
  // Tabs scrolled out of the strip are not shown; a new one has no place before GTK gives it.
  if (!box.get_child_visible() || box.get_allocated_width() < m_tabWidth) return false;
  int y = 0;
  return box.translate_coordinates(m_notebook, 0, 0, x, y);
}

bool TabStrip::AllShown() const {
  for (const auto& tab : m_tabs)
    if (!tab->box.get_child_visible()) return false;
  return true;
}

int TabStrip::CurrentLeft() {
  const int current = Current();
  if (!Valid(current)) return 0;
  // While every tab is shown nothing has scrolled: the tabs lie one tab width apart.
  int x = 0;
  if (AllShown()) {
    if (HeaderX(0, x)) m_origin = x;
    return m_tabWidth * current;
  }
  if (m_origin < 0 || !HeaderX(current, x)) return m_tabWidth * current;
  return x - m_origin;
}

void TabStrip::OnTabAllocated(const Tab* tab) {
  const int current = Current();
  if (!Valid(current) || m_tabs[static_cast<size_t>(current)].get() != tab) return;
  // The strip scrolled or was resized under the current tab: tell once GTK has laid it out.
  if (m_followPending || CurrentLeft() == m_reportedLeft) return;
  m_followPending = true;
  Glib::signal_idle().connect_once(sigc::mem_fun(*this, &TabStrip::FollowHeader));
}

void TabStrip::FollowHeader() {
  m_followPending = false;
  if (CurrentLeft() != m_reportedLeft) Changed();
}

void TabStrip::EmitDoubleClick(int x, int y, int modifiers) {
  if (onDoubleClick) onDoubleClick(x, y, modifiers);
}

void TabStrip::EmitMiddleClick(int index) {
  if (onMiddleClick) onMiddleClick(index);
}

int TabStrip::TabAtPoint(double xRoot, double yRoot) {
  for (int i = 0; i < Count(); ++i) {
    Gtk::Widget& box = m_tabs[static_cast<size_t>(i)]->box;
    if (!box.get_child_visible() || !box.get_mapped()) continue;
    int ox = 0, oy = 0;
    box.get_window()->get_origin(ox, oy);
    const auto a = box.get_allocation();
    // The header reaches a few pixels above and below the box it draws.
    const double x = xRoot - ox - a.get_x(), y = yRoot - oy - a.get_y();
    if (x >= 0 && x < a.get_width() && y >= -6 && y < a.get_height() + 6) return i;
  }
  return -1;
}

bool TabStrip::OnButtonPress(GdkEventButton* e) {
  if (e->type == GDK_BUTTON_PRESS && e->button == 2) {
    const int index = TabAtPoint(e->x_root, e->y_root);
    if (index < 0) return false;
    // Handlers may remove that very tab: let the notebook finish with the press first.
    Glib::signal_idle().connect_once(
        sigc::bind(sigc::mem_fun(*this, &TabStrip::EmitMiddleClick), index));
    return true;
  }
  if (e->type != GDK_2BUTTON_PRESS) return false;
  int ox = 0, oy = 0;
  if (auto w = m_notebook.get_window()) w->get_origin(ox, oy);
  const auto a = m_notebook.get_allocation();
  const int x = static_cast<int>(e->x_root) - ox - a.get_x();
  const int y = static_cast<int>(e->y_root) - oy - a.get_y();
  const int mods = Modifiers(e->state);
  // Handlers may remove the tab under the pointer: let the notebook finish with the press.
  Glib::signal_idle().connect_once(
      sigc::bind(sigc::mem_fun(*this, &TabStrip::EmitDoubleClick), x, y, mods));
  return false;
}

}  // namespace kivo::gtk
