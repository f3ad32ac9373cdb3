// The double's browse boxes: a page is its address, title, status text and load, which the
// handlers write and the test moves on as a page would.
#pragma once

#include <string>

#include "platform/BrowseBoxes.h"
#include "tests/support/fake/FakeControls.h"

namespace kivo::test {

class FakeBoxes final : public BrowseBoxes {
 public:
  explicit FakeBoxes(FakeControls& store) : m_store(store) {}

  // A browse box reports a new page: address and title, then its title event.
  void PageLoaded(ComponentRef box, const std::string& address, const std::string& title);
  // The page moves within itself to address (its script, a #fragment): the address event,
  // with the title it has.
  void PageMoves(ComponentRef box, const std::string& address);
  // A browse box's load as the adapter reports it: a start (the box then reads address), its
  // progress, and its end (failure names the box's own page about it; "" when it loaded).
  void LoadStarts(ComponentRef box, const std::string& address);
  void LoadProgresses(ComponentRef box, int percent);
  void LoadEnds(ComponentRef box, const std::string& failure = "");
  // A page of opener asks for a new window: as the adapter does, a box is made for it beside
  // the opener, already on address, and the request names it. Returns that box.
  ComponentRef PageOpensWindow(ComponentRef opener, const std::string& address);
  // A page comes into the box over connection (the box then reads its address), and the box
  // says so.
  void PageComesIn(ComponentRef box, const PageConnection& connection);

  std::string Address(ComponentRef box) override;
  void SetAddress(ComponentRef box, const std::string& address) override;
  std::string Title(ComponentRef box) override;
  std::string StatusText(ComponentRef box) override;
  LoadState Loading(ComponentRef box) override;
  bool ShowsDialog(ComponentRef box) override;
  void Act(ComponentRef box, BrowseAction action) override;
  ComponentRef CloneBrowseBox(ComponentRef templateBox) override;
  std::string AddressName(const std::string& address) override;
  PageConnection Connection(ComponentRef box) override;
  std::vector<PageVisited> BackForwardList(ComponentRef box, bool forward) override;
  void GoBackForward(ComponentRef box, int steps) override;

 private:
  FakeControls& m_store;
};

}  // namespace kivo::test
