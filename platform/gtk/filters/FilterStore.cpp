// The content filters' store: a thread reads the converted files and their checksums, WebKit
// loads or compiles them (on its own work queue) and hands them back on the window's thread.
#include "platform/gtk/filters/FilterStore.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>

#include "platform/gtk/system/WebProfile.h"

namespace kivo::gtk {

struct FilterStore::Part {
  std::string id;  // the file's name without .json
  GBytes* json = nullptr;
  std::string checksum;    // of the file now
  bool unchanged = false;  // the compiled one in the store was made from this very file
  std::weak_ptr<FilterStore*> store;
  ~Part() {
    if (json) g_bytes_unref(json);
  }
};

namespace {

std::string ChecksumPath(const std::string& folder, const std::string& id) {
  return folder + "/" + id + ".sha256";
}

std::string ReadSmall(const std::string& path) {
  gchar* text = nullptr;
  if (!g_file_get_contents(path.c_str(), &text, nullptr, nullptr)) return "";
  std::string out = text;
  g_free(text);
  return out;
}

// On the reading thread: each *.json of folder, in name order, with its checksum.
std::vector<FilterStore::Part*> ReadParts(const std::string& folder,
                                          const std::string& storeFolder) {
  std::vector<std::string> names;
  if (GDir* dir = g_dir_open(folder.c_str(), 0, nullptr)) {
    while (const char* name = g_dir_read_name(dir))
      if (g_str_has_suffix(name, ".json")) names.push_back(name);
    g_dir_close(dir);
  }
  std::sort(names.begin(), names.end());
  std::vector<FilterStore::Part*> parts;
  for (const std::string& name : names) {
    gchar* text = nullptr;
    gsize length = 0;
    if (!g_file_get_contents((folder + "/" + name).c_str(), &text, &length, nullptr)) continue;
    auto* part = new FilterStore::Part;
    part->id = name.substr(0, name.size() - 5);
    gchar* sum = g_compute_checksum_for_data(G_CHECKSUM_SHA256,
                                             reinterpret_cast<const guchar*>(text), length);
    part->checksum = sum;
    g_free(sum);
    part->json = g_bytes_new_take(text, length);
    part->unchanged = ReadSmall(ChecksumPath(storeFolder, part->id)) == part->checksum;
    parts.push_back(part);
  }
  return parts;
}

}  // namespace

FilterStore::~FilterStore() {
  life_.reset();
  for (Part* part : toCompile_) delete part;
  for (WebKitUserContentFilter* filter : loaded_) webkit_user_content_filter_unref(filter);
  if (store_) g_object_unref(store_);
}

void FilterStore::Ready(const std::string& folder, std::function<void()> preparing,
                        std::function<void()> ready) {
  if (store_) return;
  preparing_ = std::move(preparing);
  readyListener_ = std::move(ready);
  storeFolder_ = WebProfileFolders().cache + "/content-filters";
  store_ = webkit_user_content_filter_store_new(storeFolder_.c_str());
  life_ = std::make_shared<FilterStore*>(this);
  std::weak_ptr<FilterStore*> weak = life_;
  const std::string storeFolder = storeFolder_;
  std::thread([folder, storeFolder, weak] {
    struct Read {
      std::vector<Part*> parts;
      std::weak_ptr<FilterStore*> store;
    };
    auto* read = new Read{ReadParts(folder, storeFolder), weak};
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer data) -> gboolean {
          std::unique_ptr<Read> r(static_cast<Read*>(data));
          if (std::shared_ptr<FilterStore*> alive = r->store.lock())
            (*alive)->PartsRead(std::move(r->parts));
          else
            for (Part* part : r->parts) delete part;
          return G_SOURCE_REMOVE;
        },
        read, nullptr);
  }).detach();
}

void FilterStore::PartsRead(std::vector<Part*> parts) {
  expected_ = parts.size();
  for (Part* part : parts) {
    part->store = life_;
    if (!part->unchanged) {
      Compile(part);
      continue;
    }
    webkit_user_content_filter_store_load(
        store_, part->id.c_str(), nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          Part* p = static_cast<Part*>(data);
          WebKitUserContentFilter* filter = webkit_user_content_filter_store_load_finish(
              WEBKIT_USER_CONTENT_FILTER_STORE(source), result, nullptr);
          std::shared_ptr<FilterStore*> alive = p->store.lock();
          if (!alive) {
            if (filter) webkit_user_content_filter_unref(filter);
            delete p;
          } else if (filter) {
            (*alive)->Use(*p, filter);
            delete p;
          } else {
            (*alive)->Compile(p);  // gone from the cache: made again
          }
        },
        part);
  }
}

void FilterStore::Compile(Part* part) {
  if (!toldPreparing_) {
    toldPreparing_ = true;
    if (preparing_) preparing_();
  }
  toCompile_.push_back(part);
  CompileNext();
}

// One filter at a time: compiling all at once takes that many cores from the pages.
void FilterStore::CompileNext() {
  if (compiling_ || toCompile_.empty()) return;
  Part* part = toCompile_.front();
  toCompile_.erase(toCompile_.begin());
  compiling_ = true;
  webkit_user_content_filter_store_save(
      store_, part->id.c_str(), part->json, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Part> p(static_cast<Part*>(data));
        GError* error = nullptr;
        WebKitUserContentFilter* filter = webkit_user_content_filter_store_save_finish(
            WEBKIT_USER_CONTENT_FILTER_STORE(source), result, &error);
        if (!filter) {
          std::fprintf(stderr, "kivo: content filter %s: %s\n", p->id.c_str(),
                       error ? error->message : "not compiled");
          g_clear_error(&error);
        }
        std::shared_ptr<FilterStore*> alive = p->store.lock();
        if (!alive) {
          if (filter) webkit_user_content_filter_unref(filter);
          return;
        }
        FilterStore& self = **alive;
        self.compiling_ = false;
        self.CompileNext();
        if (filter) {
          // Remembered for the next start: the compiled filter was made from this file.
          g_file_set_contents(ChecksumPath(self.storeFolder_, p->id).c_str(), p->checksum.c_str(),
                              -1, nullptr);
          self.Use(*p, filter);
        } else if (self.expected_ > 0) {
          --self.expected_;  // the others still work
          if (self.loaded_.size() == self.expected_ && self.expected_ > 0) self.Publish();
        }
      },
      part);
}

void FilterStore::Use(const Part&, WebKitUserContentFilter* filter) {
  loaded_.push_back(filter);
  if (loaded_.size() == expected_) Publish();
}

void FilterStore::Publish() {
  ready_ = loaded_;
  if (readyListener_) readyListener_();
}

}  // namespace kivo::gtk
