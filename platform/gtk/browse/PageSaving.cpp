// The file is first written under a name of its own beside the chosen one (made with
// mkstemp, so nothing there is overwritten by it), then renamed over the chosen name: a
// failed or cut-short write leaves nothing, and a file the user chose to replace stays whole
// until the new one is complete.
#include "platform/gtk/browse/PageSaving.h"

#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/gtk/Guarded.h"
#include "platform/gtk/downloads/DownloadName.h"
#include "platform/gtk/downloads/Downloads.h"

namespace kivo::gtk {

namespace {

constexpr const char* kHtml = ".html";
constexpr const char* kMhtml = ".mhtml";

// Compares without regard to ASCII case, so "PAGE.HTM" ends with ".htm". The size test must come
// first: with a shorter string the pointer would fall before its start.
bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() &&
         g_ascii_strcasecmp(s.c_str() + s.size() - end.size(), end.c_str()) == 0;
}

// Swaps a known page extension for the given one: "report.htm" with ".mhtml" becomes
// "report.mhtml", but "report.txt" becomes "report.txt.mhtml". An empty extension only strips.
std::string WithExtension(std::string name, const char* extension) {
  for (const char* old : {".html", ".htm", ".mhtml", ".mht"})
    if (EndsWith(name, old)) {
      name.erase(name.size() - std::strlen(old));
      // One ending goes at most: "a.mht.html" loses ".html" and keeps ".mht", which the rest of
      // the loop would otherwise take too.
      break;
    }
  return name + extension;
}

// A new file beside path, open for writing; its name in made.
int TemporaryBeside(const std::string& path, std::string* made) {
  gchar* folder = g_path_get_dirname(path.c_str());
  gchar* base = g_path_get_basename(path.c_str());
  // "page.html" gives ".page.html.XXXXXX" in the same folder, so the later rename stays within one
  // folder and can replace the target in a single step. g_mkstemp_full writes the chosen letters
  // over the X's in pattern itself.
  std::string pattern = std::string(folder) + "/." + base + ".XXXXXX";
  g_free(folder);
  g_free(base);
  const int fd = g_mkstemp_full(pattern.data(), O_WRONLY, 0644);
  if (fd >= 0) *made = pattern;
  return fd;
}

std::string Reason(int error) {
  return g_strerror(error);
}

// One save under way, from the dialog to its outcome. It travels as a raw pointer through the
// callbacks' user data; the callback that receives it puts it back into a unique_ptr, so each way
// out of there frees it and drops the view's reference.
struct Save {
  WebKitWebView* view;  // our own reference
  std::function<void(const SaveOutcome&)> done;
  std::string path;
  // Filled only on the MHTML route; WriteWholeFile keeps its own temporary name.
  std::string temporary;
  ~Save() { g_object_unref(view); }
  void Finish(const SaveOutcome& outcome) {
    if (done) Guarded("saving a page", [&] { done(outcome); });
  }
};

void HtmlDataDone(GObject* resource, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Save> save(static_cast<Save*>(data));
  gsize length = 0;
  GError* error = nullptr;
  guchar* bytes =
      webkit_web_resource_get_data_finish(WEBKIT_WEB_RESOURCE(resource), result, &length, &error);
  if (!bytes) {
    save->Finish({false, error ? error->message : "无法读取网页"});
    if (error) g_error_free(error);
    return;
  }
  std::string reason;
  // The length is given explicitly, so zero bytes inside the resource are kept.
  const bool written = WriteWholeFile(
      save->path, std::string(reinterpret_cast<const char*>(bytes), length), &reason);
  g_free(bytes);
  save->Finish({written, reason});
}

void MhtmlDone(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Save> save(static_cast<Save*>(data));
  GError* error = nullptr;
  if (!webkit_web_view_save_to_file_finish(WEBKIT_WEB_VIEW(view), result, &error)) {
    unlink(save->temporary.c_str());
    save->Finish({false, error ? error->message : "无法写入文件"});
    if (error) g_error_free(error);
    return;
  }
  if (rename(save->temporary.c_str(), save->path.c_str()) != 0) {
    // Copied before unlink, which may set errno itself and hide why the rename failed.
    const int e = errno;
    unlink(save->temporary.c_str());
    save->Finish({false, Reason(e)});
    return;
  }
  save->Finish({true, ""});
}

// Starts the asynchronous half: the main resource's bytes go on to HtmlDataDone, a whole page to
// MhtmlDone. Ownership of save passes to that callback at release(); the failures before it finish
// here.
void SaveTo(std::unique_ptr<Save> save, bool whole) {
  if (!whole) {
    WebKitWebResource* main = webkit_web_view_get_main_resource(save->view);
    if (!main) return save->Finish({false, "网页已不在"});
    webkit_web_resource_get_data(main, nullptr, HtmlDataDone, save.release());
    return;
  }
  const int fd = TemporaryBeside(save->path, &save->temporary);
  if (fd < 0) return save->Finish({false, Reason(errno)});
  // Only the reserved name is needed, since WebKit is given the file by its path.
  close(fd);
  GFile* file = g_file_new_for_path(save->temporary.c_str());
  // Taken out first: arguments are evaluated in no fixed order, so save->view beside
  // save.release() could read through an emptied pointer.
  WebKitWebView* view = save->view;
  webkit_web_view_save_to_file(view, file, WEBKIT_SAVE_MODE_MHTML, nullptr, MhtmlDone,
                               save.release());
  g_object_unref(file);
}

// The extension follows the kind the user picks.
void FilterChanged(GObject* dialog, GParamSpec*, gpointer mhtmlFilter) {
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gchar* name = gtk_file_chooser_get_current_name(chooser);
  if (!name) return;
  const bool whole = gtk_file_chooser_get_filter(chooser) == mhtmlFilter;
  const std::string changed = WithExtension(name, whole ? kMhtml : kHtml);
  g_free(name);
  gtk_file_chooser_set_current_name(chooser, changed.c_str());
}

// The new filter has a floating reference, which the chooser takes over in
// gtk_file_chooser_add_filter; the caller has nothing to release.
GtkFileFilter* Filter(const char* caption, std::initializer_list<const char*> patterns) {
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, caption);
  for (const char* p : patterns) gtk_file_filter_add_pattern(filter, p);
  return filter;
}

}  // namespace

std::string SaveName(const std::string& title, const std::string& address) {
  // Stripping first keeps a page titled "index.html" from being offered as "index.html.html".
  std::string base = SafeName(WithExtension(title, ""));
  if (base.empty()) {
    if (GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr)) {
      if (g_uri_get_host(uri)) base = SafeName(g_uri_get_host(uri));
      g_uri_unref(uri);
    }
  }
  if (base.empty()) base = "网页";
  return SafeName(base + kHtml);
}

// Goes through temporary file, fsync, close and rename in that order, and the first error decides
// the reason. Empty bytes skip the loop and give an empty file. reason must not be null and is set
// only on failure.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* reason) {
  std::string temporary;
  const int fd = TemporaryBeside(path, &temporary);
  if (fd < 0) {
    *reason = Reason(errno);
    return false;
  }
  size_t at = 0;
  int error = 0;
  // write may take less than it was given: of 10 bytes it may take 6, and the next round offers
  // the other 4 from at = 6.
  while (at < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 sets no errno, so EIO stands in; going round again could loop forever.
      error = n < 0 ? errno : EIO;
      break;
    }
    at += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the chosen name on an
  // incomplete file.
  if (!error && fsync(fd) != 0) error = errno;
  // close runs even after an error, to free the descriptor, but does not replace an earlier
  // reason.
  if (close(fd) != 0 && !error) error = errno;
  if (!error && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error) {
    unlink(temporary.c_str());
    *reason = Reason(error);
    return false;
  }
  return true;
}

void SavePageWithDialog(WebKitWebView* view, GtkWindow* parent,
                        std::function<void(const SaveOutcome&)> done) {
  const gchar* uri = webkit_web_view_get_uri(view);
  if (!webkit_web_view_get_main_resource(view) || !uri || !*uri) {
    if (done) done({false, ""});
    return;
  }
  const gchar* title = webkit_web_view_get_title(view);
  GtkWidget* dialog =
      gtk_file_chooser_dialog_new("网页另存为", parent, GTK_FILE_CHOOSER_ACTION_SAVE, "取消(_C)",
                                  GTK_RESPONSE_CANCEL, "保存(_S)", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  // The rename at the end replaces an existing file without asking, so the question has to come
  // from the dialog.
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  GtkFileFilter* html = Filter("网页，仅 HTML（.html）", {"*.html", "*.htm"});
  GtkFileFilter* mhtml = Filter("网页，全部（.mhtml）", {"*.mhtml", "*.mht"});
  gtk_file_chooser_add_filter(chooser, html);
  gtk_file_chooser_add_filter(chooser, mhtml);
  gtk_file_chooser_set_filter(chooser, html);
  const std::string folder = DownloadFolder();
  if (!folder.empty()) gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  gtk_file_chooser_set_current_name(chooser, SaveName(title ? title : "", uri).c_str());
  // Connected after the starting filter and name are set, so that setup does not run
  // FilterChanged.
  g_signal_connect(dialog, "notify::filter", G_CALLBACK(FilterChanged), mhtml);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);

  auto* pending = new Save{WEBKIT_WEB_VIEW(g_object_ref(view)), std::move(done), "", ""};
  g_signal_connect(
      dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
        std::unique_ptr<Save> save(static_cast<Save*>(data));
        GtkFileChooser* c = GTK_FILE_CHOOSER(d);
        // Path and filter are read before the dialog is destroyed below. Closing the window is a
        // response other than ACCEPT and counts as cancelling: path stays null and the outcome has
        // an empty reason.
        gchar* path = response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_filename(c) : nullptr;
        GtkFileFilter* filter = gtk_file_chooser_get_filter(c);
        // Recognised by its caption, which must stay the same as the one given to Filter above. It
        // decides only for names without a known extension.
        const bool mhtmlChosen =
            filter && g_strcmp0(gtk_file_filter_get_name(filter), "网页，全部（.mhtml）") == 0;
        gtk_widget_destroy(GTK_WIDGET(d));
        if (!path) return save->Finish({false, ""});
        save->path = path;
        g_free(path);
        // A name typed with its own extension says which kind it wants.
        const bool whole = EndsWith(save->path, kMhtml) || EndsWith(save->path, ".mht") ? true
                           : EndsWith(save->path, kHtml) || EndsWith(save->path, ".htm")
                               ? false
                               : mhtmlChosen;
        SaveTo(std::move(save), whole);
      }),
      pending);
  gtk_widget_show(dialog);
}

}  // namespace kivo::gtk
