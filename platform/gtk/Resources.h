// The window descriptions and pictures compiled into the program.
#pragma once

#include <gdkmm/pixbuf.h>

#include <string>

#include "platform/WindowDescription.h"

namespace kivo::gtk {

// "/kivo/windows/<window>.desc", parsed; false (and a line on stderr) when absent or broken.
bool LoadDescription(const std::string& window, WindowDesc& out);

// "/kivo/pictures/<file>" at the given size (vector pictures are drawn at it); null when
// the picture is missing or undecodable.
Glib::RefPtr<Gdk::Pixbuf> LoadPicture(const std::string& file, int width, int height);

}  // namespace kivo::gtk
