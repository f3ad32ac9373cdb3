// Ini files of GB18030 bytes, read and written one value at a time through SimpleIni.
#pragma once

#include <string>

namespace kivo::gtk {

// Absent file, section or key reads as the empty text.
std::string IniRead(const std::string& path, const std::string& section, const std::string& key);

// Creates file, section and key as needed, keeps everything else the file held, and replaces
// the file atomically (temporary file in the same folder, flush, rename). False on failure.
bool IniWrite(const std::string& path, const std::string& section, const std::string& key,
              const std::string& value);

}  // namespace kivo::gtk
