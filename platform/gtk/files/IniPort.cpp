// Ini files as the handlers see them.
#include "platform/gtk/files/IniPort.h"

#include "platform/gtk/Convert.h"
#include "platform/gtk/files/IniFile.h"

namespace kivo::gtk {

// Passes each call on to the free function of the same name; without the gtk:: qualifier the name
// would find the member itself and recurse without end.
std::string IniPort::IniRead(const std::string& path, const std::string& section,
                             const std::string& key) {
  return gtk::IniRead(ToUtf8(path), section, key);
}

bool IniPort::IniWrite(const std::string& path, const std::string& section, const std::string& key,
                       const std::string& value) {
  return gtk::IniWrite(ToUtf8(path), section, key, value);
}

}  // namespace kivo::gtk
