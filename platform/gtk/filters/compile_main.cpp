// The content filters' compiler, a process of its own that the browser starts when a filter
// has no compiled form yet (the first start, a changed list): WebKit reads and compiles each
// filter here, so the browser's window never waits on the work, and the browser then loads
// the compiled forms from the store.
//   kivo-filter-compile STORE FOLDER ID...
// compiles FOLDER/ID.json into STORE one at a time (a single core is taken from the pages),
// keeping each one's checksum beside it once it is there. Exit status 0 when all are.
#include <sys/resource.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gtk/filters/FilterFiles.h"

namespace {

struct Run {
  WebKitUserContentFilterStore* store = nullptr;
  std::string storeFolder, folder;
  std::vector<std::string> ids;
  size_t next = 0;
  std::string checksum;
  int failed = 0;
  GMainLoop* loop = nullptr;
};

void CompileNext(Run& run);

void Compiled(GObject* source, GAsyncResult* result, gpointer data) {
  Run& run = *static_cast<Run*>(data);
  const std::string& id = run.ids[run.next];
  GError* error = nullptr;
  WebKitUserContentFilter* filter = webkit_user_content_filter_store_save_finish(
      WEBKIT_USER_CONTENT_FILTER_STORE(source), result, &error);
  if (filter) {
    webkit_user_content_filter_unref(filter);
    if (!kivo::gtk::KeepChecksum(run.storeFolder, id, run.checksum)) ++run.failed;
  } else {
    std::fprintf(stderr, "kivo-filter-compile: %s: %s\n", id.c_str(),
                 error ? error->message : "not compiled");
    g_clear_error(&error);
    ++run.failed;
  }
  ++run.next;
  CompileNext(run);
}

void CompileNext(Run& run) {
  for (; run.next < run.ids.size(); ++run.next) {
    const std::string& id = run.ids[run.next];
    gchar* text = nullptr;
    gsize length = 0;
    run.checksum = kivo::gtk::FilterChecksum(run.folder, id);
    if (!run.checksum.empty() &&
        g_file_get_contents((run.folder + "/" + id + ".json").c_str(), &text, &length, nullptr)) {
      GBytes* json = g_bytes_new_take(text, length);
      webkit_user_content_filter_store_save(run.store, id.c_str(), json, nullptr, Compiled, &run);
      g_bytes_unref(json);
      return;
    }
    std::fprintf(stderr, "kivo-filter-compile: cannot read %s/%s.json\n", run.folder.c_str(),
                 id.c_str());
    ++run.failed;
  }
  g_main_loop_quit(run.loop);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: kivo-filter-compile STORE FOLDER ID...\n");
    return 2;
  }
  // Behind the pages and the window: the compiling can wait, they cannot.
  setpriority(PRIO_PROCESS, 0, 10);
  Run run;
  run.storeFolder = argv[1];
  run.folder = argv[2];
  run.ids.assign(argv + 3, argv + argc);
  run.store = webkit_user_content_filter_store_new(run.storeFolder.c_str());
  run.loop = g_main_loop_new(nullptr, FALSE);
  CompileNext(run);
  if (run.next < run.ids.size()) g_main_loop_run(run.loop);
  g_main_loop_unref(run.loop);
  g_object_unref(run.store);
  return run.failed == 0 ? 0 : 1;
}
