// The converted filters compiled by WebKit and kept in the cache folder: read and checked off
// the window's thread, loaded compiled when their list is unchanged, else compiled anew.
#pragma once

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

  // Readies the filters of folder (its *.json); preparing is told, on the window's thread,
  // when one of them has to be compiled first. Called once.
  // ready is told when the filters are there.
  void Ready(const std::string& folder, std::function<void()> preparing,
             std::function<void()> ready);

  // Every filter once all are ready; none till then.
  const std::vector<WebKitUserContentFilter*>& Filters() const { return ready_; }

  struct Part;

 private:
  void Use(const Part& part, WebKitUserContentFilter* filter);
  void Compile(Part* part);
  void CompileNext();
  void PartsRead(std::vector<Part*> parts);
  void Publish();

  WebKitUserContentFilterStore* store_ = nullptr;
  std::string storeFolder_;
  std::function<void()> preparing_, readyListener_;
  bool toldPreparing_ = false;
  std::vector<Part*> toCompile_;
  bool compiling_ = false;
  size_t expected_ = 0;
  std::vector<WebKitUserContentFilter*> loaded_, ready_;
  std::shared_ptr<FilterStore*> life_;
};

}  // namespace kivo::gtk
