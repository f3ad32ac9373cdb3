// The program's place on the desktop: run directory, default browser.
#pragma once

#include <string>

namespace kivo::gtk {

// The folder of the executable when it can be written and is not one of the system's own
// (/usr and below: an installed copy), else $XDG_CONFIG_HOME/kivo-browser (created); no
// trailing separator. UTF-8 file-system path, chosen once per run.
std::string RunDirectory();

// The same choice for a given executable folder (RunDirectory passes its own).
std::string RunDirectoryFor(const std::string& executableFolder);

// The file:// address of an existing regular file (the path absolute or relative to the
// working folder), "" when there is none. UTF-8 path and address.
std::string LocalFileAddress(const std::string& path);

// Opens the address in the system's default browser (xdg-open through GIO); false on failure.
bool OpenInDefaultBrowser(const std::string& address);

// WebKit's web-process sandbox: on for a normal user, off only when running as root, where
// bubblewrap cannot start in these containers. Call before the first view is made.
void ConfigureSandbox();

}  // namespace kivo::gtk
