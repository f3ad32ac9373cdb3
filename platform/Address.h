// Turning what a user or a stored setting holds into an address the web view can load.
#pragma once

#include <string>

namespace kivo {

// UTF-8 in and out. An address with a known scheme (http, https, file, about, data, ftp,
// javascript, mailto, blob) stays as it is; a bare host name, "host:port" or "host:port/path"
// gets "http://" in front. Empty stays empty.
std::string CompleteAddress(const std::string& address);

}  // namespace kivo
