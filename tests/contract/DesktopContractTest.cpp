// The desktop port on both subjects: the addresses of local files.
#include <gtest/gtest.h>

#include <string>

#include "tests/contract/Subject.h"

namespace kivo::test {
namespace {

class DesktopContract : public PortContract {};

TEST_P(DesktopContract, ALocalFileAddressIsGivenForExistingFilesOnly) {
  subject->MakeLocalFile("page.html");
  const std::string folder = subject->WorkingFolder();
  EXPECT_EQ(P().desktop.LocalFileAddress(folder + "/page.html"), "file://" + folder + "/page.html");
  EXPECT_EQ(P().desktop.LocalFileAddress("page.html"), "file://" + folder + "/page.html");
  EXPECT_EQ(P().desktop.LocalFileAddress("missing.html"), "");
  EXPECT_EQ(P().desktop.LocalFileAddress(folder), "");  // a folder is no page
  EXPECT_EQ(P().desktop.LocalFileAddress(""), "");
}

INSTANTIATE_TEST_SUITE_P(Both, DesktopContract, BothSubjects(), SubjectName);

}  // namespace
}  // namespace kivo::test
