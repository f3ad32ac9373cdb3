// The window descriptions and pictures compiled into the program.
#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/image.h>

#include <string>

#include "platform/WindowDescription.h"

namespace kivo::gtk {

// "/kivo/windows/<window>.desc", parsed; false (and a line on stderr) when absent or broken.
bool LoadDescription(const std::string& window, WindowDesc& out);

// "/kivo/pictures/<file>" at the given size (vector pictures are drawn at it); null when
// the picture is missing or undecodable.
Glib::RefPtr<Gdk::Pixbuf> LoadPicture(const std::string& file, int width, int height);

// A picture at its own size and, where the program has one, drawn at twice that size for
// windows scaled by 2 or more (GDK_SCALE=2), so it stays sharp there. The doubled one is
// decoded when a scaled window first shows it: most windows never need it.
struct Picture {
  Glib::RefPtr<Gdk::Pixbuf> normal;
  mutable Glib::RefPtr<Gdk::Pixbuf> doubled;  // null until shown scaled, or when there is none
  std::string doubledFile;                    // "" when there is none
  int width = 0, height = 0;                  // the size asked for, 0 for its own
  explicit operator bool() const { return static_cast<bool>(normal); }
};

// "/kivo/pictures/<file>" at width x height and "<name>@2x.<ext>" at twice that.
Picture LoadScaledPicture(const std::string& file, int width, int height);

// Shows the picture in the image at the image's scale, the doubled one where the window is
// scaled; an empty picture clears the image. Call again when the scale changes.
void ShowPicture(Gtk::Image& image, const Picture& picture);

}  // namespace kivo::gtk
