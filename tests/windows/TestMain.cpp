// GUI tests start GTK through the adapter itself; a hung test is ended by the alarm.
#include <gtest/gtest.h>
#include <unistd.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  alarm(300);
  return RUN_ALL_TESTS();
}
