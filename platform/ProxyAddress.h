// What a proxy's host and port must be for the browse boxes and the HTTP GET to use them; the
// command line and the proxy list ask the same.
#pragma once

#include <string_view>

namespace kivo::proxy {

// A host name or IPv4 address: letters, digits, '-', '.', '_'; not empty.
bool IsHost(std::string_view host);
// A port in decimal digits, 1 to 65535.
bool IsPort(std::string_view port);

}  // namespace kivo::proxy
