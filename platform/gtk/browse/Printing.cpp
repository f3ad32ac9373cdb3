// The print operation lives until WebKit says it has finished; a dialog the user cancelled
// prints nothing and ends it at once.
#include "platform/gtk/browse/Printing.h"

#include <cstdio>
#include <memory>

namespace kivo::gtk {

namespace {

struct Job {
  std::function<void(bool)> done;
  bool failed = false;
};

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

void PrintWithDialog(WebKitWebView* view, GtkWindow* parent) {
  Job* job = nullptr;
  WebKitPrintOperation* op = NewOperation(view, nullptr, &job);
  if (webkit_print_operation_run_dialog(op, parent) == WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL) {
    g_signal_handlers_disconnect_by_data(op, job);
    Finished(op, job);
  }
}

void PrintWithSettings(WebKitWebView* view, GtkPrintSettings* settings,
                       std::function<void(bool)> done) {
  WebKitPrintOperation* op = NewOperation(view, std::move(done));
  webkit_print_operation_set_print_settings(op, settings);
  webkit_print_operation_print(op);
}

}  // namespace kivo::gtk
