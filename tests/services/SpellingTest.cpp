// Spelling in a browse box under Xvfb: its dictionaries wait for the first input on a page, and
// a key typed into a field as the very first input finds them loaded. A program of its own: the
// first input of a process happens once.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "platform/gtk/browse/BrowseBox.h"
#include "platform/gtk/system/Desktop.h"
#include "platform/gtk/system/WebContext.h"
#include "tests/support/PageScript.h"

namespace kivo::gtk {
namespace {

constexpr int kWaitMs = 15000;

bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
  const gint64 deadline = g_get_monotonic_time() + gint64(timeoutMs) * 1000;
  while (!done()) {
    if (g_get_monotonic_time() > deadline) return false;
    Gtk::Main::iteration(false);
    g_usleep(2000);
  }
  return true;
}

test::Reply Route(const test::Request&) {
  return test::Answer(200,
                      "<!DOCTYPE html><html><head><meta charset=utf-8><title>拼写</title></head>"
                      "<body><textarea id=t spellcheck=true></textarea></body></html>");
}

bool SpellingOn() {
  return webkit_web_context_get_spell_checking_enabled(SharedWebContext());
}

std::vector<std::string> SpellingLanguagesSet() {
  std::vector<std::string> out;
  const gchar* const* names = webkit_web_context_get_spell_checking_languages(SharedWebContext());
  for (; names && *names; ++names) out.push_back(*names);
  return out;
}

TEST(Spelling, DictionariesWaitForTheFirstKeyOnAPageAndAreThereWhenItArrives) {
  test::LoopbackServer server{Route};
  Gtk::Window window;
  window.set_default_size(600, 400);
  BrowseBox box;
  window.add(box.Widget());
  window.show_all();
  box.Load(server.Url("/"));
  ASSERT_TRUE(RunUntil([&] { return box.Title() == "拼写"; }, kWaitMs));
  // The page's own script, which puts the caret in its field, is no input of the user's.
  ASSERT_EQ(test::PageScriptResult(
                &box.Widget(), "document.getElementById('t').focus(); document.activeElement.id",
                kWaitMs),
            "t");
  EXPECT_FALSE(SpellingOn());
  EXPECT_TRUE(SpellingLanguagesSet().empty());

  // The keys go where X has its focus: the window active, the page focused in it.
  window.present();
  ASSERT_TRUE(RunUntil([&] { return window.is_active(); }, kWaitMs));
  box.Widget().grab_focus();
  ASSERT_TRUE(RunUntil([&] { return box.Widget().has_focus(); }, kWaitMs));
  Glib::spawn_command_line_sync("xdotool type --delay 20 ab");
  ASSERT_TRUE(RunUntil(
      [&] {
        return test::PageScriptResult(&box.Widget(), "document.getElementById('t').value",
                                      kWaitMs) == "ab";
      },
      kWaitMs));
  EXPECT_TRUE(SpellingOn());
  const std::vector<std::string> languages = SpellingLanguagesSet();
  EXPECT_NE(std::find(languages.begin(), languages.end(), "en_US"), languages.end());
  EXPECT_NE(std::find(languages.begin(), languages.end(), "zh_CN"), languages.end());
}

}  // namespace
}  // namespace kivo::gtk

int main(int argc, char** argv) {
  for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // listing needs no display
  Gtk::Main kit(argc, argv);
  kivo::gtk::ConfigureSandbox();
  return RUN_ALL_TESTS();
}
