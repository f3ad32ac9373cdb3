// The floor the benchmark measures against: one window holding a notebook of bare WebKit views
// that load the addresses on the command line, with the current page's title as the window's.
// Its trailing "+" tab opens a tab on "about:Tabs" and Ctrl+W closes the current tab, so the
// new-tab and closing figures have a floor too. With --related first, every view shares the
// first one's web process: what the stack allows when tabs need not be apart.
#include <gtkmm.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

namespace {

class Reference : public Gtk::Window {
 public:
  explicit Reference(char** addresses) {
    set_default_size(771, 467);  // the client area of the browser at its designed size
    add(notebook_);
    related_ = *addresses && std::string(*addresses) == "--related";
    addresses += related_;
    for (; *addresses; ++addresses) webkit_web_view_load_uri(Open(), *addresses);
    notebook_.append_page(plus_, "+");
    notebook_.signal_switch_page().connect([this](Gtk::Widget*, guint i) { Chosen(i); }, true);
    signal_key_press_event().connect([this](GdkEventKey* e) { return Key(e); }, false);
    show_all();
  }

 private:
  WebKitWebView* Open() {
    WebKitWebView* first = related_ ? View(0) : nullptr;
    auto* view = WEBKIT_WEB_VIEW(first ? webkit_web_view_new_with_related_view(first)
                                       : webkit_web_view_new());
    auto title = +[](WebKitWebView*, GParamSpec*, Reference* self) { self->ShowTitle(); };
    g_signal_connect(view, "notify::title", G_CALLBACK(title), this);
    Gtk::Widget* w = Gtk::manage(Glib::wrap(GTK_WIDGET(view)));
    w->show();
    notebook_.insert_page(*w, "page", notebook_.get_n_pages() - (plus_.get_parent() ? 1 : 0));
    return view;
  }
  WebKitWebView* View(int i) {
    Gtk::Widget* w = notebook_.get_nth_page(i);
    return w && w != &plus_ ? WEBKIT_WEB_VIEW(w->gobj()) : nullptr;
  }
  WebKitWebView* Current() { return View(notebook_.get_current_page()); }
  void ShowTitle() {
    const char* title = Current() ? webkit_web_view_get_title(Current()) : nullptr;
    set_title(title ? title : "");
  }
  void Chosen(guint i) {
    if (static_cast<int>(i) == notebook_.get_n_pages() - 1) {
      webkit_web_view_load_alternate_html(Open(), "<title></title>", "about:Tabs", nullptr);
      notebook_.set_current_page(static_cast<int>(i));
    }
    ShowTitle();
  }
  bool Key(GdkEventKey* e) {
    const int i = notebook_.get_current_page(), views = notebook_.get_n_pages() - 1;
    if (e->keyval != GDK_KEY_w || !(e->state & GDK_CONTROL_MASK) || i >= views || views < 2)
      return false;
    notebook_.set_current_page(i > 0 ? i - 1 : 1);
    notebook_.remove_page(i);  // the view goes with its page
    return true;
  }

  Gtk::Notebook notebook_;
  Gtk::Label plus_;
  bool related_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  int gtkArgc = 1;  // the addresses are ours, not GTK's
  auto app = Gtk::Application::create(gtkArgc, argv, "", Gio::APPLICATION_NON_UNIQUE);
  // As the browser does: WebKit's sandbox for a normal user; as root it cannot start here.
  if (geteuid() != 0)
    webkit_web_context_set_sandbox_enabled(webkit_web_context_get_default(), TRUE);
  Reference window(argv + 1);
  return app->run(window);
}
