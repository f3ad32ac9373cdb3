// The double's web tools. A box shows a page of the web once it reads an http, https or file
// address and its load has not failed, as the adapter decides it.
#include "tests/support/fake/FakeWebTools.h"

namespace kivo::test {

namespace {

bool ShowsWebPage(const FakeControl& c) {
  return !c.address.empty() && c.address.rfind("about:", 0) != 0 &&
         c.load.phase != LoadPhase::Failed;
}

}  // namespace

void FakeWebTools::ShowInspector(ComponentRef box) {
  m_store.Live(box, __func__);
  m_inspected.insert({box.window, box.unit});
  m_store.log.push_back("ShowInspector " + m_store.NameOf(box));
}

bool FakeWebTools::InspectorShown(ComponentRef box) {
  m_store.Live(box, __func__);
  return m_inspected.count({box.window, box.unit}) > 0;
}

std::string FakeWebTools::KeepSource(ComponentRef box, const std::string& caption) {
  const FakeControl& c = m_store.Live(box, __func__);
  if (!ShowsWebPage(c)) return "";
  const std::string address = "view-source:" + c.address;
  sources[address] = caption;
  m_store.log.push_back("KeepSource " + m_store.NameOf(box) + " " + caption);
  return address;
}

void FakeWebTools::SavePage(ComponentRef box, std::function<void(const SaveOutcome&)> done) {
  const FakeControl& c = m_store.Live(box, __func__);
  if (!ShowsWebPage(c)) {
    if (done) done({false, ""});
    return;
  }
  m_store.log.push_back("SavePage " + m_store.NameOf(box));
  if (done) done(saveOutcome);
}

}  // namespace kivo::test
