// Picture buttons follow the pointer with their three pictures. They take the keyboard focus
// (a click leaves it where it was), show it with a ring, and read their tooltip to a screen
// reader as their name: a picture has no text of its own.
#include "platform/gtk/windows/PictureButton.h"

#include <glibmm/main.h>
#include <gtkmm/cssprovider.h>

namespace kivo::gtk {

PictureButton::PictureButton(const std::vector<std::string>& files, int width, int height) {
  auto load = [&](size_t i) {
    return i < files.size() ? LoadScaledPicture(files[i], width, height) : Picture();
  };
  m_normal = load(0);
  m_over = load(1);
  m_pressed = load(2);
  set_relief(Gtk::RELIEF_NONE);
  set_can_focus(true);
  set_focus_on_click(false);
  // Above the picture buttons' own rules, which draw no outline at all. GTK draws it only
  // once the keyboard has moved the focus.
  static const Glib::RefPtr<Gtk::CssProvider> ring = [] {
    auto css = Gtk::CssProvider::create();
    css->load_from_data("button:focus { outline: 2px solid #1c71d8; outline-offset: 1px; }");
    return css;
  }();
  get_style_context()->add_provider(ring, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  property_tooltip_text().signal_changed().connect([this] {
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(gobj())))
      atk_object_set_name(a, get_tooltip_text().c_str());
  });
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
  signal_button_press_event().connect(sigc::mem_fun(*this, &PictureButton::OnPress), false);
  signal_button_release_event().connect(sigc::mem_fun(*this, &PictureButton::OnRelease), false);
  ShowState(true);
  m_image.show();
  add(m_image);
  signal_state_flags_changed().connect([this](Gtk::StateFlags) { ShowState(false); });
  // Moved to a window of another scale (or the scale changed): the other drawing.
  m_image.property_scale_factor().signal_changed().connect([this] { ShowState(true); });
}

bool PictureButton::OnPress(GdkEventButton* press) {
  if (!onMenuAsked || press->type != GDK_BUTTON_PRESS) return false;
  m_press.reset(gdk_event_copy(reinterpret_cast<GdkEvent*>(press)));
  if (press->button == 3) {
    onMenuAsked();
    return true;
  }
  if (press->button == 1) {
    m_held = false;
    m_hold.disconnect();
    constexpr unsigned kHoldMs = 500;
    m_hold = Glib::signal_timeout().connect(
        [this] {
          m_held = true;
          onMenuAsked();
          return false;
        },
        kHoldMs);
  }
  return false;
}

bool PictureButton::OnRelease(GdkEventButton* release) {
  if (release->button != 1) return release->button == 3 && onMenuAsked;
  m_hold.disconnect();
  if (!m_held) return false;
  m_held = false;
  return true;  // the menu answered the hold: no click as well
}

void PictureButton::ShowState(bool always) {
  const Gtk::StateFlags s = get_state_flags();
  const Picture* want = &m_normal;
  if ((s & Gtk::STATE_FLAG_ACTIVE) && m_pressed)
    want = &m_pressed;
  else if ((s & Gtk::STATE_FLAG_PRELIGHT) && m_over)
    want = &m_over;
  if (!*want || (want == m_shown && !always)) return;
  m_shown = want;
  ShowPicture(m_image, *want);
}

}  // namespace kivo::gtk
