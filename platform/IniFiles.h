// Ini files of GB18030 bytes, one value per access.
#pragma once

#include <string>

namespace kivo {

class IniFiles {
 public:
  virtual ~IniFiles() = default;

  // An absent file, section or key reads as the empty text.
  virtual std::string IniRead(const std::string& path, const std::string& section,
                              const std::string& key) = 0;
  // Replaces the file atomically and keeps what else it held; false when it could not.
  virtual bool IniWrite(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value) = 0;
};

}  // namespace kivo
