// A picture button: no relief, up to three pictures (normal, pointer over, pressed) drawn at
// the button's size.
#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>

#include <string>
#include <vector>

namespace kivo::gtk {

class PictureButton : public Gtk::Button {
 public:
  // files: picture file names under the program's pictures, normal first.
  PictureButton(const std::vector<std::string>& files, int width, int height);

 private:
  void ShowState();

  Gtk::Image m_image;
  Glib::RefPtr<Gdk::Pixbuf> m_normal, m_over, m_pressed;
};

}  // namespace kivo::gtk
