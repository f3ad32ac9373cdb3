// The connection's picture in the address bar follows each page that comes into the tab in
// front, and a click on it tells of the certificate.
#pragma once

#include "core/Program.h"

namespace kivo {

void BindConnectionIcon(Program& program);

}  // namespace kivo
