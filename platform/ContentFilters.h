// The ad and tracker filters over the pages: on or off for every tab, and off for the sites the
// user names. A change holds from each page's next load.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kivo {

class ContentFilters {
 public:
  virtual ~ContentFilters() = default;

  // Whether pages load filtered, and the hosts whose pages load unfiltered either way. The
  // program's own pages and file: pages are never filtered. The first call readies the
  // filters: compiled ones load, or they are compiled first, away from the window, while
  // pages load unfiltered.
  virtual void SetBlocking(bool on, const std::vector<std::string>& unfilteredHosts) = 0;

  // Told once when the filters have to be compiled before they work (the first start, or a
  // changed list).
  virtual void OnPreparing(std::function<void()> listener) = 0;

  // The page's context menu offers the switch for its site, captioned by whether the site is
  // filtered (offCaption turns filtering off): chosen, it tells the listener the page's host.
  virtual void OfferSiteSwitch(const std::string& offCaption, const std::string& onCaption,
                               std::function<void(const std::string& host)> chosen) = 0;
};

}  // namespace kivo
