// The converted filters compiled by WebKit and kept in the cache folder: their checksums read
// off the window's thread, the compiled ones loaded when their filter is unchanged, the others
// compiled anew by a process of their own (kivo-filter-compile), then loaded.
#pragma once

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kivo::gtk {

class FilterStore {
 public:
  FilterStore() = default;
  ~FilterStore();
  FilterStore(const FilterStore&) = delete;
  FilterStore& operator=(const FilterStore&) = delete;

  // Readies the filters of folder (its *.json) with the compiler at compiler. preparing is
  // told, on the window's thread, when some have to be compiled first; ready once every
  // filter that could be made is there (or none could). Called once.
  void Ready(const std::string& folder, const std::string& compiler,
             std::function<void()> preparing, std::function<void()> ready);

  // Every filter once all are ready; none till then.
  const std::vector<WebKitUserContentFilter*>& Filters() const { return ready_; }
  // Whether the filters are on their way from the store, compiled already: soon there.
  bool Loading() const { return loading_; }

  struct Part;

 private:
  void PartsRead(const std::vector<Part>& parts);
  void Load(const std::string& id, bool justCompiled);
  void Loaded(const std::string& id, bool justCompiled, WebKitUserContentFilter* filter);
  void Compile(const std::vector<std::string>& ids);
  void Compiled(const std::vector<std::string>& ids, bool ok);
  void Settle();

  WebKitUserContentFilterStore* store_ = nullptr;
  std::string folder_, storeFolder_, compiler_;
  std::function<void()> preparing_, readyListener_;
  bool toldPreparing_ = false, loading_ = false;
  int pending_ = 0;                     // loads and compiler runs not yet back
  std::vector<std::string> recompile_;  // compiled once, gone from the store since
  GSubprocess* compiling_ = nullptr;
  std::vector<WebKitUserContentFilter*> loaded_, ready_;
  std::shared_ptr<FilterStore*> life_;
};

}  // namespace kivo::gtk
