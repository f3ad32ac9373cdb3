// The print operation lives until WebKit says it has finished; a dialog the user cancelled
// prints nothing and ends it at once.
#include "platform/gtk/browse/Printing.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "platform/gtk/downloads/DownloadName.h"
#include "platform/gtk/downloads/Downloads.h"

namespace kivo::gtk {

namespace {

// What names an untitled page (a PDF, an image, a text file opened directly): its address's
// last path segment, decoded, without its extension; else its host.
std::string AddressName(const std::string& address) {
  // The path stays encoded while it is split, so an escaped slash (%2F) inside the last segment is
  // not taken for a separator; only that segment is decoded afterwards.
  GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_ENCODED, nullptr);
  if (!uri) return "";
  std::string name;
  const std::string path = g_uri_get_path(uri);
  if (const size_t slash = path.rfind('/'); slash != std::string::npos) {
    // Null for a malformed escape; name then stays empty and the host is tried.
    if (gchar* segment = g_uri_unescape_string(path.c_str() + slash + 1, nullptr)) {
      name = segment;
      g_free(segment);
    }
    // Cuts at the last dot only: "report.v2.pdf" gives "report.v2". A dot in first place stays, or
    // ".notes" would become empty.
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  }
  if (SafeName(name).empty() && g_uri_get_host(uri)) name = g_uri_get_host(uri);
  g_uri_unref(uri);
  return name;
}

bool Taken(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;  // a link, even a dangling one, holds its name
}

// Shared by the two signal handlers of one operation and deleted in Finished. done may be empty.
struct Job {
  std::function<void(bool)> done;
  bool failed = false;
};

// Only notes the failure; Finished reports it to done and frees the job, so nothing is released
// here.
void Failed(WebKitPrintOperation*, GError* error, gpointer data) {
  static_cast<Job*>(data)->failed = true;
  std::fprintf(stderr, "kivo: printing failed: %s\n", error ? error->message : "?");
}

// "finished" also follows a failure; the job and the operation end here.
void Finished(WebKitPrintOperation* op, gpointer data) {
  std::unique_ptr<Job> job(static_cast<Job*>(data));
  if (job->done) job->done(!job->failed);
  g_object_unref(op);
}

// The returned operation carries the reference that Finished drops, so callers do not unref it.
// made gives out the job, which is also the handlers' user data, for a caller that has to
// disconnect them.
WebKitPrintOperation* NewOperation(WebKitWebView* view, std::function<void(bool)> done,
                                   Job** made = nullptr) {
  WebKitPrintOperation* op = webkit_print_operation_new(view);
  auto* job = new Job{std::move(done)};
  g_signal_connect(op, "failed", G_CALLBACK(Failed), job);
  g_signal_connect(op, "finished", G_CALLBACK(Finished), job);
  if (made) *made = job;
  return op;
}

}  // namespace

std::string PrintFilePath(const std::string& folder, const std::string& title,
                          const std::string& address) {
  std::string stem = SafeName(title);
  if (stem.empty()) stem = SafeName(AddressName(address));
  const std::string name = SafeName((stem.empty() ? std::string("网页") : stem) + ".pdf");
  std::string path = folder + "/" + name;
  // Tries the plain name, then NumberedName with 1, 2 and so on while the name is taken. The bound
  // keeps the search finite. No file is created here.
  for (int n = 1; n < 10000 && Taken(path); ++n) path = folder + "/" + NumberedName(name, n);
  return path;
}

// The caller owns the result and must unref it. If the path cannot be made a URI, the output
// location is left unset and only the format is given.
GtkPrintSettings* StartingPrintSettings(WebKitWebView* view) {
  std::string folder = DownloadFolder();
  if (folder.empty()) folder = g_get_home_dir();
  const char* title = webkit_web_view_get_title(view);
  const char* address = webkit_web_view_get_uri(view);
  const std::string path = PrintFilePath(folder, title ? title : "", address ? address : "");
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  if (gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr)) {
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
  }
  return settings;
}

void PrintWithDialog(WebKitWebView* view, GtkWindow* parent) {
  Job* job = nullptr;
  WebKitPrintOperation* op = NewOperation(view, nullptr, &job);
  // Set before the dialog runs, so that it opens with PDF and the proposed file. The operation
  // keeps its own reference to the settings.
  GtkPrintSettings* settings = StartingPrintSettings(view);
  webkit_print_operation_set_print_settings(op, settings);
  g_object_unref(settings);
  if (webkit_print_operation_run_dialog(op, parent) == WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL) {
    // A cancelled dialog starts no print job to wait for, so Finished is called by hand. The
    // handlers go first, so that no signal can reach the job once it is deleted.
    g_signal_handlers_disconnect_by_data(op, job);
    Finished(op, job);
  }
}

// Prints without a dialog. The settings still belong to the caller, and done hears from Finished
// whether printing succeeded.
void PrintWithSettings(WebKitWebView* view, GtkPrintSettings* settings,
                       std::function<void(bool)> done) {
  WebKitPrintOperation* op = NewOperation(view, std::move(done));
  webkit_print_operation_set_print_settings(op, settings);
  webkit_print_operation_print(op);
}

}  // namespace kivo::gtk
