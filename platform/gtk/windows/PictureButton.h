// A picture button: no relief, up to three pictures (normal, pointer over, pressed) drawn at
// the button's size, and at twice it on a scaled window.
#pragma once

#include <gtkmm/button.h>
#include <gtkmm/image.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/widgets/Resources.h"

namespace kivo::gtk {

class PictureButton : public Gtk::Button {
 public:
  // files: picture file names under the program's pictures, normal first.
  PictureButton(const std::vector<std::string>& files, int width, int height);

  // A right click, or the left button held down: the button's menu is asked for (the held
  // press then makes no click).
  std::function<void()> onMenuAsked;
  // The press that asked for the menu last (a held one has no event of its own), or null.
  const GdkEvent* MenuPress() const { return m_press.get(); }

 private:
  bool OnPress(GdkEventButton* press);
  bool OnRelease(GdkEventButton* release);

  void ShowState(bool always);

  Gtk::Image m_image;
  Picture m_normal, m_over, m_pressed;
  const Picture* m_shown = nullptr;
  sigc::connection m_hold;  // the held press's timer
  bool m_held = false;      // the press was held: its release is no click
  std::unique_ptr<GdkEvent, void (*)(GdkEvent*)> m_press{nullptr, gdk_event_free};
};

}  // namespace kivo::gtk
