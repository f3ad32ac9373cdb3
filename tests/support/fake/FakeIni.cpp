// The double's ini files.
#include "tests/support/fake/FakeIni.h"

namespace kivo::test {

// Looks up the exact path, section and key together. A missing value reads as "", just like a
// stored empty one.
std::string FakeIni::IniRead(const std::string& path, const std::string& section,
                             const std::string& key) {
  auto it = iniStore.find({path, section, key});
  return it == iniStore.end() ? std::string() : it->second;
}

bool FakeIni::IniWrite(const std::string& path, const std::string& section, const std::string& key,
                       const std::string& value) {
  // Logged before the failure check, so a refused write leaves a trace too. Path and section are
  // not in the log.
  m_store.log.push_back(std::string(failIniWrites ? "IniWrite failed " : "IniWrite ") + key + "=" +
                        value);
  if (failIniWrites) return false;
  iniStore[{path, section, key}] = value;
  return true;
}

}  // namespace kivo::test
