// The content filters' store: a thread reads the checksums, WebKit loads the compiled filters
// (on its own work queue) and hands them back on the window's thread; what must be compiled
// first is compiled by kivo-filter-compile, so no compiling ever runs in this process.
#include "platform/gtk/filters/FilterStore.h"

#include <glib.h>

#include <cstdio>
#include <thread>

#include "platform/gtk/filters/FilterFiles.h"
#include "platform/gtk/system/WebProfile.h"

namespace kivo::gtk {

struct FilterStore::Part {
  std::string id;
  bool unchanged = false;  // the compiled one in the store was made from this very file
};

namespace {

// What a call into WebKit or the compiler hands back to: the store, if it is still there.
struct Back {
  std::weak_ptr<FilterStore*> store;
  std::vector<std::string> ids;
  bool justCompiled = false;
};

}  // namespace

FilterStore::~FilterStore() {
  life_.reset();
  // A compiler left running would write into a store nobody reads.
  if (compiling_) {
    g_subprocess_force_exit(compiling_);
    g_object_unref(compiling_);
  }
  for (WebKitUserContentFilter* filter : loaded_) webkit_user_content_filter_unref(filter);
  if (store_) g_object_unref(store_);
}

void FilterStore::Ready(const std::string& folder, const std::string& compiler,
                        std::function<void()> preparing, std::function<void()> ready) {
  if (store_) return;
  folder_ = folder;
  compiler_ = compiler;
  preparing_ = std::move(preparing);
  readyListener_ = std::move(ready);
  storeFolder_ = WebProfileFolders().cache + "/content-filters";
  store_ = webkit_user_content_filter_store_new(storeFolder_.c_str());
  life_ = std::make_shared<FilterStore*>(this);
  loading_ = true;
  std::weak_ptr<FilterStore*> weak = life_;
  std::thread([folder, storeFolder = storeFolder_, weak] {
    struct Read {
      std::vector<Part> parts;
      std::weak_ptr<FilterStore*> store;
    };
    auto* read = new Read{{}, weak};
    for (const std::string& id : FilterIds(folder)) {
      const std::string checksum = FilterChecksum(folder, id);
      if (!checksum.empty())
        read->parts.push_back({id, StoredChecksum(storeFolder, id) == checksum});
    }
    // At the default priority: a first page may be waiting for the filters.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          std::unique_ptr<Read> r(static_cast<Read*>(data));
          if (std::shared_ptr<FilterStore*> alive = r->store.lock()) (*alive)->PartsRead(r->parts);
          return G_SOURCE_REMOVE;
        },
        read, nullptr);
  }).detach();
}

void FilterStore::PartsRead(const std::vector<Part>& parts) {
  std::vector<std::string> compile;
  for (const Part& part : parts)
    if (part.unchanged)
      Load(part.id, false);
    else
      compile.push_back(part.id);
  if (!compile.empty()) Compile(compile);
  Settle();
}

void FilterStore::Load(const std::string& id, bool justCompiled) {
  ++pending_;
  webkit_user_content_filter_store_load(
      store_, id.c_str(), nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Back> back(static_cast<Back*>(data));
        WebKitUserContentFilter* filter = webkit_user_content_filter_store_load_finish(
            WEBKIT_USER_CONTENT_FILTER_STORE(source), result, nullptr);
        if (std::shared_ptr<FilterStore*> alive = back->store.lock())
          (*alive)->Loaded(back->ids[0], back->justCompiled, filter);
        else if (filter)
          webkit_user_content_filter_unref(filter);
      },
      new Back{life_, {id}, justCompiled});
}

void FilterStore::Loaded(const std::string& id, bool justCompiled,
                         WebKitUserContentFilter* filter) {
  --pending_;
  if (filter)
    loaded_.push_back(filter);
  else if (!justCompiled)
    recompile_.push_back(id);  // gone from the cache: made again
  else
    std::fprintf(stderr, "kivo: content filter %s: compiled, but not in the store\n", id.c_str());
  Settle();
}

void FilterStore::Compile(const std::vector<std::string>& ids) {
  loading_ = false;
  if (!toldPreparing_) {
    toldPreparing_ = true;
    if (preparing_) preparing_();
  }
  std::vector<const char*> argv = {compiler_.c_str(), storeFolder_.c_str(), folder_.c_str()};
  for (const std::string& id : ids) argv.push_back(id.c_str());
  argv.push_back(nullptr);
  GError* error = nullptr;
  compiling_ = g_subprocess_newv(argv.data(), G_SUBPROCESS_FLAGS_NONE, &error);
  if (!compiling_) {
    std::fprintf(stderr, "kivo: content filters not compiled: %s\n", error->message);
    g_clear_error(&error);
    return;
  }
  ++pending_;
  g_subprocess_wait_check_async(
      compiling_, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Back> back(static_cast<Back*>(data));
        GError* failure = nullptr;
        const bool ok =
            g_subprocess_wait_check_finish(G_SUBPROCESS(source), result, &failure) != FALSE;
        const bool cancelled =
            failure && g_error_matches(failure, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        g_clear_error(&failure);
        if (cancelled) return;
        if (std::shared_ptr<FilterStore*> alive = back->store.lock())
          (*alive)->Compiled(back->ids, ok);
      },
      new Back{life_, ids, true});
}

void FilterStore::Compiled(const std::vector<std::string>& ids, bool ok) {
  --pending_;
  g_clear_object(&compiling_);
  if (!ok) std::fprintf(stderr, "kivo: some content filters were not compiled\n");
  // Those that were compiled are in the store; the others fail to load and are left out.
  for (const std::string& id : ids) Load(id, true);
  Settle();
}

void FilterStore::Settle() {
  if (pending_ > 0) return;
  if (!recompile_.empty()) {
    const std::vector<std::string> ids = std::move(recompile_);
    recompile_.clear();
    Compile(ids);
    if (pending_ > 0) return;
  }
  loading_ = false;
  ready_ = loaded_;
  if (readyListener_) readyListener_();
}

}  // namespace kivo::gtk
