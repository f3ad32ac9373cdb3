// Decodes image bytes (ico, png, gif, jpeg, bmp, svg, ...) into a 16x16 picture.
#pragma once

#include <gdkmm/pixbuf.h>

#include <string>

namespace kivo::gtk {

// Null when the bytes are no image this machine can decode.
Glib::RefPtr<Gdk::Pixbuf> DecodeIcon16(const std::string& bytes);

}  // namespace kivo::gtk
