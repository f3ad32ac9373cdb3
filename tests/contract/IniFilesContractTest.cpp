// The ini files port on both subjects: a write says whether it replaced the file.
#include <gtest/gtest.h>

#include <string>

#include "tests/contract/Subject.h"

namespace kivo::test {
namespace {

class IniFilesContract : public PortContract {};

TEST_P(IniFilesContract, IniWriteReportsWhetherTheFileWasReplaced) {
  const std::string good = subject->IniPath(true);
  EXPECT_TRUE(P().ini.IniWrite(good, "sec", "key", "value"));
  EXPECT_EQ(P().ini.IniRead(good, "sec", "key"), "value");
  const std::string bad = subject->IniPath(false);
  EXPECT_FALSE(P().ini.IniWrite(bad, "sec", "key", "value"));
  EXPECT_EQ(P().ini.IniRead(bad, "sec", "key"), "");
}

INSTANTIATE_TEST_SUITE_P(Both, IniFilesContract, BothSubjects(), SubjectName);

}  // namespace
}  // namespace kivo::test
