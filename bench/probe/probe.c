/* A GTK module that the benchmark loads into both programs through GTK_MODULES. It logs, in
 * CLOCK_MONOTONIC milliseconds, what the driver cannot see from outside: window titles, the
 * tab strip's and the web views' state, presses on the tab strip, and every stall of a timer
 * that ticks every 10 ms. SIGUSR2 asks for a "pong" line with the largest gap since the last
 * one and the screen geometry the driver clicks on.
 *
 * It knows WebKit only by type name, so it links GTK alone and costs both programs the same. */
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#define TICK_MS 10
#define LOGGED_GAP_MS 15.0

static FILE* out;
static GList *windows, *notebooks, *views, *entries;
static double last_tick, max_gap;
static int pongs;

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static void emit(const char* fmt, ...) {
  va_list ap;
  fprintf(out, "%.3f ", now_ms());
  va_start(ap, fmt);
  vfprintf(out, fmt, ap);
  va_end(ap);
  fputc('\n', out);
  fflush(out);
}

static gboolean is_web_view(gpointer obj) {
  static GType type;
  if (!type) type = g_type_from_name("WebKitWebView");
  return type && G_TYPE_CHECK_INSTANCE_TYPE(obj, type);
}

static char* uri_of(GObject* view) {
  char* uri = NULL;
  g_object_get(view, "uri", &uri, NULL);
  if (!uri || !*uri) {
    g_free(uri);
    return g_strdup("-");
  }
  return uri;
}

static GtkNotebook* shown_notebook(void) {
  for (GList* l = notebooks; l; l = l->next)
    if (gtk_widget_get_mapped(l->data)) return l->data;
  return notebooks ? notebooks->data : NULL;
}

/* One line with what the user sees: the current tab, the tab count and the shown views. */
static void emit_state(const char* reason) {
  GtkNotebook* nb = shown_notebook();
  GString* line = g_string_new(NULL);
  g_string_printf(line, "state %s cur=%d n=%d", reason, nb ? gtk_notebook_get_current_page(nb) : -1,
                  nb ? gtk_notebook_get_n_pages(nb) : -1);
  for (GList* l = views; l; l = l->next) {
    if (!gtk_widget_get_mapped(l->data)) continue;
    char* uri = uri_of(l->data);
    g_string_append_printf(line, " view=%p,%d,%s", l->data,
                           GPOINTER_TO_INT(g_object_get_data(l->data, "probe-load")), uri);
    g_free(uri);
  }
  /* The text of the entry that has the keyboard focus (an address bar), last on the line. */
  for (GList* l = windows; l; l = l->next) {
    GtkWidget* focus = gtk_window_get_focus(l->data);
    if (focus && GTK_IS_ENTRY(focus) && gtk_widget_has_focus(focus)) {
      g_string_append_printf(line, " entry=%s", gtk_entry_get_text(GTK_ENTRY(focus)));
      break;
    }
  }
  emit("%s", line->str);
  g_string_free(line, TRUE);
}

static void forget(gpointer list, GObject* gone) {
  GList** l = list;
  *l = g_list_remove(*l, gone);
}

static gboolean track(GObject* obj, GList** list) {
  if (g_object_get_data(obj, "probe-tracked")) return FALSE;
  g_object_set_data(obj, "probe-tracked", GINT_TO_POINTER(1));
  *list = g_list_prepend(*list, obj);
  g_object_weak_ref(obj, forget, list);
  return TRUE;
}

static void on_window_title(GObject* win, GParamSpec* p, gpointer d) {
  emit("title %p %s", (void*)win, gtk_window_get_title(GTK_WINDOW(win)) ?: "");
}

static void on_view_title(GObject* view, GParamSpec* p, gpointer d) {
  char* title = NULL;
  g_object_get(view, "title", &title, NULL);
  emit("viewtitle %p %s", (void*)view, title ? title : "");
  g_free(title);
}

static void on_load(GObject* view, gint event, gpointer d) {
  g_object_set_data(view, "probe-load", GINT_TO_POINTER(event));
  char* uri = uri_of(view);
  emit("load %p %d %s", (void*)view, event, uri);
  g_free(uri);
  emit_state("load");
}

static void on_view_gone(gpointer d, GObject* view) {
  emit("viewgone %p", (void*)view);
}

static void on_mapped(GtkWidget* w, gpointer d) {
  emit_state(d);
}
static void on_notify(GObject* obj, GParamSpec* p, gpointer d) {
  emit_state(d);
}
static void on_page(GtkNotebook* nb, GtkWidget* child, guint i, gpointer d) {
  emit_state(d);
}

static void track_widget(GObject* obj) {
  if (GTK_IS_WINDOW(obj) && gtk_window_get_window_type(GTK_WINDOW(obj)) == GTK_WINDOW_TOPLEVEL) {
    if (!track(obj, &windows)) return;
    g_signal_connect(obj, "notify::title", G_CALLBACK(on_window_title), NULL);
    on_window_title(obj, NULL, NULL);
  } else if (GTK_IS_NOTEBOOK(obj)) {
    if (!track(obj, &notebooks)) return;
    g_signal_connect_after(obj, "switch-page", G_CALLBACK(on_page), "switch");
    g_signal_connect_after(obj, "page-added", G_CALLBACK(on_page), "added");
    g_signal_connect_after(obj, "page-removed", G_CALLBACK(on_page), "removed");
  } else if (GTK_IS_ENTRY(obj)) {
    if (!track(obj, &entries)) return;
    g_signal_connect_after(obj, "notify::text", G_CALLBACK(on_notify), "entry");
    g_signal_connect_after(obj, "notify::has-focus", G_CALLBACK(on_notify), "focus");
  } else if (is_web_view(obj)) {
    if (!track(obj, &views)) return;
    emit("view %p", (void*)obj);
    g_object_weak_ref(obj, on_view_gone, NULL);
    g_signal_connect(obj, "load-changed", G_CALLBACK(on_load), NULL);
    g_signal_connect(obj, "notify::title", G_CALLBACK(on_view_title), NULL);
    g_signal_connect_after(obj, "map", G_CALLBACK(on_mapped), "map");
    g_signal_connect_after(obj, "unmap", G_CALLBACK(on_mapped), "unmap");
  }
}

static gboolean on_widget_signal(GSignalInvocationHint* hint, guint n, const GValue* params,
                                 gpointer d) {
  track_widget(g_value_get_object(&params[0]));
  return TRUE;
}

static gboolean on_press(GSignalInvocationHint* hint, guint n, const GValue* params, gpointer d) {
  GObject* obj = g_value_get_object(&params[0]);
  GdkEventButton* e = g_value_get_boxed(&params[1]);
  if (GTK_IS_NOTEBOOK(obj) && e && e->type == GDK_BUTTON_PRESS)
    emit("press %p %.0f %.0f", (void*)obj, e->x_root, e->y_root);
  else if (e && e->type == GDK_BUTTON_PRESS) /* any other widget: the first line is the press */
    emit("button %p %.0f %.0f", (void*)obj, e->x_root, e->y_root);
  return TRUE;
}

static gboolean on_key(GSignalInvocationHint* hint, guint n, const GValue* params, gpointer d) {
  GObject* obj = g_value_get_object(&params[0]);
  GdkEventKey* e = g_value_get_boxed(&params[1]);
  if (GTK_IS_WINDOW(obj) && e && e->type == GDK_KEY_PRESS)
    emit("key %s %u", gdk_keyval_name(e->keyval), e->state);
  return TRUE;
}

/* Where a widget lies on the screen: its toplevel's origin plus its place in that window. */
static gboolean root_rect(GtkWidget* w, int* x, int* y, int* wd, int* ht) {
  GtkWidget* top = gtk_widget_get_toplevel(w);
  GdkWindow* gw = gtk_widget_get_window(top);
  int ox, oy, tx, ty;
  if (!gw || !gtk_widget_get_mapped(w)) return FALSE;
  if (!gtk_widget_translate_coordinates(w, top, 0, 0, &tx, &ty)) return FALSE;
  gdk_window_get_origin(gw, &ox, &oy);
  *x = ox + tx;
  *y = oy + ty;
  *wd = gtk_widget_get_allocated_width(w);
  *ht = gtk_widget_get_allocated_height(w);
  return TRUE;
}

static void emit_named(GtkWidget* w, gpointer names) {
  int x, y, wd, ht;
  const char* name = gtk_widget_get_name(w);
  for (char** n = names; *n; ++n)
    if (**n && strcmp(name, *n) == 0 && root_rect(w, &x, &y, &wd, &ht))
      emit("widget %s %d %d %d %d", name, x, y, wd, ht);
  if (GTK_IS_CONTAINER(w)) gtk_container_forall(GTK_CONTAINER(w), emit_named, names);
}

static void emit_geometry(void) {
  int x, y, wd, ht;
  for (GList* l = windows; l; l = l->next)
    if (root_rect(l->data, &x, &y, &wd, &ht)) emit("window %p %d %d %d %d", l->data, x, y, wd, ht);
  GtkNotebook* nb = shown_notebook();
  for (int i = 0; nb && i < gtk_notebook_get_n_pages(nb); ++i) {
    GtkWidget* label = gtk_notebook_get_tab_label(nb, gtk_notebook_get_nth_page(nb, i));
    if (label && root_rect(label, &x, &y, &wd, &ht)) emit("tab %d %d %d %d %d", i, x, y, wd, ht);
  }
  const char* wanted = g_getenv("KIVO_PROBE_WIDGETS");
  if (!wanted || !*wanted) return;
  char** names = g_strsplit(wanted, ",", -1);
  for (GList* l = windows; l; l = l->next) emit_named(l->data, names);
  g_strfreev(names);
}

/* The geometry first: once the driver reads the pong, the lines before it are complete. */
static gboolean on_ping(gpointer d) {
  emit_geometry();
  emit("pong %d %.3f", ++pongs, max_gap);
  max_gap = 0;
  return G_SOURCE_CONTINUE;
}

static gboolean on_tick(gpointer d) {
  double now = now_ms();
  double gap = now - last_tick;
  if (gap > max_gap) max_gap = gap;
  if (gap >= LOGGED_GAP_MS) emit("gap %.3f %.3f", last_tick, gap);
  last_tick = now;
  /* Windows shown before the hooks could see them. */
  GList* tops = gtk_window_list_toplevels();
  for (GList* l = tops; l; l = l->next) track_widget(l->data);
  g_list_free(tops);
  return G_SOURCE_CONTINUE;
}

static void add_hook(const char* signal, GSignalEmissionHook hook) {
  g_signal_add_emission_hook(g_signal_lookup(signal, GTK_TYPE_WIDGET), 0, hook, NULL, NULL);
}

G_MODULE_EXPORT void gtk_module_init(gint* argc, gchar*** argv) {
  const char* path = g_getenv("KIVO_PROBE_LOG");
  char* exe = g_file_read_link("/proc/self/exe", NULL);
  /* WebKit's helper processes inherit GTK_MODULES; only the program itself is watched. */
  gboolean helper = exe && strstr(exe, "WebKit") != NULL;
  g_free(exe);
  if (!path || !*path || helper || out) return;
  out = fopen(path, "a");
  if (!out) return;
  emit("init %d", (int)getpid());
  g_type_class_ref(GTK_TYPE_WIDGET);
  add_hook("parent-set", on_widget_signal);
  add_hook("map", on_widget_signal);
  add_hook("button-press-event", on_press);
  add_hook("key-press-event", on_key);
  last_tick = now_ms();
  g_timeout_add(TICK_MS, on_tick, NULL);
  g_unix_signal_add(SIGUSR2, on_ping, NULL);
}
