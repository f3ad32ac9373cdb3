// The barest window of our stack, for start-up: a gtkmm application with one window that holds
// one WebKit view, loading the address on its command line, with the page's title as its own.
// Nothing else: no notebook, no other widget, no files read.
#include <gtkmm.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

int main(int argc, char** argv) {
  int gtkArgc = 1;  // the address is ours, not GTK's
  auto app = Gtk::Application::create(gtkArgc, argv, "", Gio::APPLICATION_NON_UNIQUE);
  // As the browser does: WebKit's sandbox for a normal user; as root it cannot start here.
  if (geteuid() != 0)
    webkit_web_context_set_sandbox_enabled(webkit_web_context_get_default(), TRUE);
  Gtk::Window window;
  window.set_default_size(771, 467);  // the client area of the browser at its designed size
  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  auto title = +[](WebKitWebView* v, GParamSpec*, Gtk::Window* w) {
    const char* t = webkit_web_view_get_title(v);
    w->set_title(t ? t : "");
  };
  g_signal_connect(view, "notify::title", G_CALLBACK(title), &window);
  window.add(*Gtk::manage(Glib::wrap(GTK_WIDGET(view))));
  if (argc > 1) webkit_web_view_load_uri(view, argv[1]);
  window.show_all();
  return app->run(window);
}
