// The double's browse boxes.
#include "tests/support/fake/FakeBoxes.h"

#include "platform/Address.h"
#include "platform/AddressName.h"
#include "tests/support/TestText.h"

namespace kivo::test {

// The record is written before the event goes out, so a handler that asks the box for its address
// or title gets the new page's.
void FakeBoxes::PageLoaded(ComponentRef box, const std::string& address, const std::string& title) {
  m_store.Live(box, __func__).address = address;
  m_store.Live(box, __func__).title = title;
  EventArgs page;
  page.title = title;
  page.address = address;
  m_store.Fire(box, Event::TitleChanged, page);
}

// The stored title is left alone and sent along with the new address, as a move within a page
// brings no new title.
void FakeBoxes::PageMoves(ComponentRef box, const std::string& address) {
  FakeControl& c = m_store.Live(box, __func__);
  c.address = address;
  EventArgs page;
  page.title = c.title;
  page.address = address;
  m_store.Fire(box, Event::AddressChanged, page);
}

// The event carries no arguments, so handlers learn the phase, percent and address by reading the
// box back.
void FakeBoxes::LoadStarts(ComponentRef box, const std::string& address) {
  m_store.Live(box, __func__).address = address;
  m_store.Live(box, __func__).load = LoadState{LoadPhase::Loading, 0, ""};
  m_store.Fire(box, Event::LoadChanged);
}

// Only the percent changes; the phase stays as the last LoadStarts or LoadEnds left it.
void FakeBoxes::LoadProgresses(ComponentRef box, int percent) {
  m_store.Live(box, __func__).load.percent = percent;
  m_store.Fire(box, Event::LoadChanged);
}

void FakeBoxes::LoadEnds(ComponentRef box, const std::string& failure) {
  // An empty failure gives Loaded at 100; a text such as "no host" gives Failed at 0 with that
  // text kept in the state.
  m_store.Live(box, __func__).load = failure.empty() ? LoadState{LoadPhase::Loaded, 100, ""}
                                                     : LoadState{LoadPhase::Failed, 0, failure};
  m_store.Fire(box, Event::LoadChanged);
}

ComponentRef FakeBoxes::PageOpensWindow(ComponentRef opener, const std::string& address) {
  // Copying the opener keeps its window and control name, and bindings are looked up by those two,
  // so events of the new box reach the opener's handlers. What belongs to the old page is then
  // reset field by field; zoom, find text and the page lists stay as copied.
  FakeControl made = m_store.Live(opener, __func__);
  made.address = address;
  made.addressAsked.clear();
  made.title.clear();
  made.statusText.clear();
  made.load = {};
  made.connection = {};
  made.showsDialog = false;
  const ComponentRef ref = m_store.AddControl(opener, made);
  m_store.log.push_back("Window " + m_store.NameOf(ref) + " " + address);
  EventArgs args;
  args.address = address;
  args.box = ref;
  // This event is queued: called from a test, its handlers have run by the time the box is
  // returned; called inside a handler, they run only later.
  m_store.Fire(opener, Event::NewWindowRequested, args);
  return ref;
}

void FakeBoxes::PageComesIn(ComponentRef box, const PageConnection& connection) {
  FakeControl& c = m_store.Live(box, __func__);
  c.connection = connection;
  c.address = connection.address;
  m_store.Fire(box, Event::ConnectionChanged);
}

std::string FakeBoxes::Address(ComponentRef box) {
  return m_store.Live(box, __func__).address;
}

void FakeBoxes::SetAddress(ComponentRef box, const std::string& address) {
  m_store.log.push_back("SetAddress " + m_store.NameOf(box) + " " + address);
  // The empty address does nothing; a bare host name reads back as the http address it loads.
  FakeControl& c = m_store.Live(box, __func__);
  if (address.empty()) return;
  // Two forms are kept: addressAsked is the text exactly as written, address the completed one
  // that Address() reads back.
  c.addressAsked = address;
  c.address = CompleteAddress(address);
}

std::string FakeBoxes::Title(ComponentRef box) {
  return m_store.Live(box, __func__).title;
}

std::string FakeBoxes::StatusText(ComponentRef box) {
  return m_store.Live(box, __func__).statusText;
}

LoadState FakeBoxes::Loading(ComponentRef box) {
  return m_store.Live(box, __func__).load;
}

bool FakeBoxes::ShowsDialog(ComponentRef box) {
  return m_store.Live(box, __func__).showsDialog;
}

void FakeBoxes::Act(ComponentRef box, BrowseAction action) {
  // Indexed by the action's numeric value, so the order here must match the enumerators of
  // BrowseAction.
  static const char* names[] = {"Back", "Forward", "Reload", "Stop", "ReloadBypassingCache"};
  // Called only for its check: a box that is gone fails the running test here.
  m_store.Live(box, __func__);
  m_store.log.push_back(std::string(names[static_cast<int>(action)]) + " " + m_store.NameOf(box));
}

std::vector<PageVisited> FakeBoxes::BackForwardList(ComponentRef box, bool forward) {
  FakeControl& c = m_store.Live(box, __func__);
  return forward ? c.forwardList : c.backList;
}

// The box moves along its list as the view would: the pages passed go to the other list.
void FakeBoxes::GoBackForward(ComponentRef box, int steps) {
  FakeControl& c = m_store.Live(box, __func__);
  m_store.log.push_back("GoBackForward " + m_store.NameOf(box) + " " + std::to_string(steps));
  std::vector<PageVisited>& from = steps < 0 ? c.backList : c.forwardList;
  std::vector<PageVisited>& to = steps < 0 ? c.forwardList : c.backList;
  const size_t n = static_cast<size_t>(steps < 0 ? -steps : steps);
  // Zero steps, or more than the list holds, leave the box where it is; the request has been
  // logged all the same.
  if (n == 0 || n > from.size()) return;
  // Both lists run nearest first, so each page passed is put at the front. With back list [B, A]
  // on page C, steps -2 puts C and then B into the forward list, giving [B, C]; A becomes current
  // and the back list ends empty.
  to.insert(to.begin(), PageVisited{c.title, c.address});
  for (size_t i = 0; i + 1 < n; ++i) to.insert(to.begin(), from[i]);
  c.title = from[n - 1].title;
  c.address = from[n - 1].address;
  from.erase(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(n));
}

ComponentRef FakeBoxes::CloneBrowseBox(ComponentRef templateBox) {
  // The copy keeps the template's window and name, so the same bindings serve it; unlike
  // PageOpensWindow, no event is raised.
  FakeControl copy = m_store.Live(templateBox, __func__);
  copy.address.clear();
  copy.title.clear();
  copy.statusText.clear();
  copy.load = {};
  copy.connection = {};
  copy.showsDialog = false;
  copy.findText.clear();  // a new view has found nothing yet
  copy.zoom = 100;        // a new view starts at its own zoom
  const ComponentRef ref = m_store.AddControl(templateBox, copy);
  m_store.log.push_back("Clone " + m_store.NameOf(ref));
  return ref;
}

std::string FakeBoxes::AddressName(const std::string& address) {
  // Addresses are ASCII here, as WebKit gives them; the name's bytes are UTF-8 when they
  // come back whole from GB18030, else GBK already.
  const std::string bytes = AddressNameBytes(address);
  // Conversion stops at the first invalid byte, so text that is not UTF-8 comes back shortened.
  // The GBK bytes D6 D0 are no UTF-8 sequence: the round trip yields nothing, differs from the
  // input, and the bytes are returned unchanged.
  const std::string text = Gb(bytes);
  return U8(text) == bytes ? text : bytes;
}

PageConnection FakeBoxes::Connection(ComponentRef box) {
  return m_store.Live(box, __func__).connection;
}

}  // namespace kivo::test
