// The double's web tools: which boxes show an inspector, the sources kept for source tabs,
// and the outcome the next save gives.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/WebTools.h"
#include "tests/support/fake/FakeControls.h"

namespace kivo::test {

class FakeWebTools final : public WebTools {
 public:
  explicit FakeWebTools(FakeControls& store) : m_store(store) {}

  // What the next save gives, as the user and the disk decide it (cancelled by default).
  SaveOutcome saveOutcome;
  // The captions of the sources kept, by the source tab's address.
  std::map<std::string, std::string> sources;

  void ShowInspector(ComponentRef box) override;
  bool InspectorShown(ComponentRef box) override;
  std::string KeepSource(ComponentRef box, const std::string& caption) override;
  void SavePage(ComponentRef box, std::function<void(const SaveOutcome&)> done) override;

 private:
  FakeControls& m_store;
  std::set<std::pair<int, int>> m_inspected;
};

}  // namespace kivo::test
