// The IniFiles role: paths turn into UTF-8 file names here; sections, keys and values stay the
// file's own GB18030 bytes.
#pragma once

#include "platform/IniFiles.h"

namespace kivo::gtk {

class IniPort final : public IniFiles {
 public:
  std::string IniRead(const std::string& path, const std::string& section,
                      const std::string& key) override;
  bool IniWrite(const std::string& path, const std::string& section, const std::string& key,
                const std::string& value) override;
};

}  // namespace kivo::gtk
