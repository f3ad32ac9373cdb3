// The one real adapter: gtkmm, WebKitGTK, libsoup, SimpleIni and GLib behind the port.
// This header stays free of toolkit types so the program's entry can include it.
#pragma once

#include <memory>

#include "platform/Platform.h"

namespace kivo {

std::unique_ptr<Platform> MakeGtkPlatform(int argc, char** argv);

}  // namespace kivo
