// Decodes a site icon (ico, png, gif, jpeg, bmp or svg) into a 16x16 picture.
#pragma once

#include <gdkmm/pixbuf.h>

#include <string>

namespace kivo::gtk {

// Null when the bytes are none of those kinds, do not decode, or claim a side over 4096 px.
Glib::RefPtr<Gdk::Pixbuf> DecodeIcon16(const std::string& bytes);

}  // namespace kivo::gtk
