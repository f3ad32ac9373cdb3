// The content filters' double: the switches as the handlers last set them, the preparing
// notice and the page menu's site switch, raised by a test.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ContentFilters.h"

namespace kivo::test {

class FakeFilters final : public ContentFilters {
 public:
  void SetBlocking(bool on, const std::vector<std::string>& unfilteredHosts) override {
    blocking = on;
    unfiltered = unfilteredHosts;
    ++settings;
  }
  void OnPreparing(std::function<void()> listener) override { preparing = std::move(listener); }
  void OfferSiteSwitch(const std::string& offCaption, const std::string& onCaption,
                       std::function<void(const std::string& host)> chosen) override {
    siteOffCaption = offCaption;
    siteOnCaption = onCaption;
    siteChosen = std::move(chosen);
  }

  bool blocking = false;
  std::vector<std::string> unfiltered;
  int settings = 0;  // SetBlocking calls
  std::function<void()> preparing;
  std::string siteOffCaption, siteOnCaption;
  std::function<void(const std::string& host)> siteChosen;
};

}  // namespace kivo::test
