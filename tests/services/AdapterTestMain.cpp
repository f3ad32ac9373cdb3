// The adapter's services need gtkmm's wrappers but no display.
#include <gtest/gtest.h>
#include <gtkmm/main.h>

int main(int argc, char** argv) {
  Gtk::Main::init_gtkmm_internals();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
