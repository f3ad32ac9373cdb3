// Start-up: GTK sees only the program's name, the arguments are the program's, untouched;
// GTK's and WebKit's own texts are Chinese.
#include "platform/gtk/system/Startup.h"

#include <gtkmm/main.h>
#include <gtkmm/settings.h>

#include <malloc.h>

#include <cstdlib>
#include <iostream>

#include "platform/gtk/system/ColourScheme.h"
#include "platform/gtk/system/Desktop.h"
#include "platform/gtk/system/Language.h"
#include "platform/gtk/system/UiFont.h"

namespace kivo::gtk {

std::vector<std::string> StartToolkit(int argc, char** argv) {
  // One malloc arena for the UI process, before its first threads: an arena of its own for
  // each of GLib's and WebKit's threads, which allocate little and seldom at once, kept about
  // half a MiB touched in all.
  mallopt(M_ARENA_MAX, 1);
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
  static char fallbackName[] = "kivo";
  char* gtkArgs[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
  int gtkArgc = 1;
  char** gtkArgv = gtkArgs;
  ChooseChineseTranslations();
  UseUiFont();
  if (!gtk_init_check(&gtkArgc, &gtkArgv)) {
    std::cerr << "kivo: cannot open the display\n";
    std::exit(1);
  }
  // The window's class is the program's name as it stands (the program's entry names it after
  // its desktop entry); GTK's start would give it a capital first letter.
  gdk_set_program_class(g_get_prgname());
  Gtk::Main::init_gtkmm_internals();
  static const bool sandboxed = (ConfigureSandbox(), true);  // before the first view only
  (void)sandboxed;
  // The program selects an edit box's text itself; focus must not.
  Gtk::Settings::get_default()->property_gtk_entry_select_on_focus() = false;
  FollowDesktopColourScheme();
  return arguments;
}

}  // namespace kivo::gtk
