// The double's ini files: one map of every file's values, and writes that can be made to fail.
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "platform/IniFiles.h"
#include "tests/support/fake/FakeControls.h"

namespace kivo::test {

class FakeIni final : public IniFiles {
 public:
  explicit FakeIni(FakeControls& store) : m_store(store) {}

  bool failIniWrites = false;  // every write then fails and changes nothing
  std::map<std::tuple<std::string, std::string, std::string>, std::string>
      iniStore;  // path,sec,key

  std::string IniRead(const std::string& path, const std::string& section,
                      const std::string& key) override;
  bool IniWrite(const std::string& path, const std::string& section, const std::string& key,
                const std::string& value) override;

 private:
  FakeControls& m_store;
};

}  // namespace kivo::test
