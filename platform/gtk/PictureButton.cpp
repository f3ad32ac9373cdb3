// Picture buttons follow the pointer with their three pictures.
#include "platform/gtk/PictureButton.h"

namespace kivo::gtk {

PictureButton::PictureButton(const std::vector<std::string>& files, int width, int height) {
  auto load = [&](size_t i) {
    return i < files.size() ? LoadScaledPicture(files[i], width, height) : Picture();
  };
  m_normal = load(0);
  m_over = load(1);
  m_pressed = load(2);
  set_relief(Gtk::RELIEF_NONE);
  set_can_focus(false);
  set_focus_on_click(false);
  ShowState(true);
  m_image.show();
  add(m_image);
  signal_state_flags_changed().connect([this](Gtk::StateFlags) { ShowState(false); });
  // Moved to a window of another scale (or the scale changed): the other drawing.
  m_image.property_scale_factor().signal_changed().connect([this] { ShowState(true); });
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
