// The live reliability tests start GTK through the adapter itself, like the other GUI tests;
// the soak runs longer than their alarm allows, so a hung test is ended later here.
#include <gtest/gtest.h>
#include <unistd.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  alarm(840);
  return RUN_ALL_TESTS();
}
