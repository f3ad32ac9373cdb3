// Picture buttons follow the pointer with their three pictures.
#include "platform/gtk/PictureButton.h"

#include "platform/gtk/Resources.h"

namespace kivo::gtk {

PictureButton::PictureButton(const std::vector<std::string>& files, int width, int height) {
  auto load = [&](size_t i) {
    return i < files.size() ? LoadPicture(files[i], width, height) : Glib::RefPtr<Gdk::Pixbuf>();
  };
  m_normal = load(0);
  m_over = load(1);
  m_pressed = load(2);
  set_relief(Gtk::RELIEF_NONE);
  set_can_focus(false);
  set_focus_on_click(false);
  if (m_normal) m_image.set(m_normal);
  m_image.show();
  add(m_image);
  signal_state_flags_changed().connect([this](Gtk::StateFlags) { ShowState(); });
}

void PictureButton::ShowState() {
  const Gtk::StateFlags s = get_state_flags();
  Glib::RefPtr<Gdk::Pixbuf> want = m_normal;
  if ((s & Gtk::STATE_FLAG_ACTIVE) && m_pressed)
    want = m_pressed;
  else if ((s & Gtk::STATE_FLAG_PRELIGHT) && m_over)
    want = m_over;
  if (want && m_image.get_pixbuf() != want) m_image.set(want);
}

}  // namespace kivo::gtk
