// An in-memory double of the platform for the handlers' logic: one fake per role
// (tests/support/fake/), all over one control store, assembled here with the helpers a test
// drives them by. It is strict: an unknown window or control name, an operation on no control
// or a gone one, and a second binding of the same event fail the running test. Where a port
// leaves room it does as the real adapter does (tests/contract checks both against the same
// cases). A test calls the ports by role (fake.windows.SetText), as the handlers do.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Platform.h"
#include "tests/support/TestText.h"
#include "tests/support/fake/FakeBoxes.h"
#include "tests/support/fake/FakeBrowsingData.h"
#include "tests/support/fake/FakeControls.h"
#include "tests/support/fake/FakeDesktop.h"
#include "tests/support/fake/FakeDownloads.h"
#include "tests/support/fake/FakeFilters.h"
#include "tests/support/fake/FakeFinds.h"
#include "tests/support/fake/FakeHistory.h"
#include "tests/support/fake/FakeIni.h"
#include "tests/support/fake/FakeNetwork.h"
#include "tests/support/fake/FakeRows.h"
#include "tests/support/fake/FakeSessions.h"
#include "tests/support/fake/FakeSleep.h"
#include "tests/support/fake/FakeStrips.h"
#include "tests/support/fake/FakeSuggestions.h"
#include "tests/support/fake/FakeTools.h"
#include "tests/support/fake/FakeWebTools.h"
#include "tests/support/fake/FakeWindows.h"

namespace kivo::test {

// The store and the fakes, made before the platform takes its references to them.
struct FakeRoleSet {
  FakeControls store;
  FakeWindows fakeWindows{store};
  FakeBoxes fakeBoxes{store};
  FakeStrips fakeStrips{store};
  FakeIni fakeIni{store};
  FakeNetwork fakeNetwork{store};
  FakeDesktop fakeDesktop;
  FakeSleep fakeSleep{store};
  FakeFinds fakeFinds{store, fakeWindows};
  FakeTools fakeTools{store};
  FakeDownloads fakeDownloads{store};
  FakeRows fakeRows{store};
  FakeBrowsingData fakeBrowsingData{store};
  FakeHistory fakeHistory{store};
  FakeSuggestions fakeSuggestions{store};
  FakeWebTools fakeWebTools{store};
  FakeFilters fakeFilters;
  FakeSessions fakeSessions{store};
};

class FakePlatform final : private FakeRoleSet, public Platform {
 public:
  FakePlatform();

  // What a test sets up.
  std::vector<std::string>& arguments = fakeDesktop.arguments;
  std::string& runDirectory = fakeDesktop.runDirectory;
  std::map<std::string, std::string>& httpReplies = fakeNetwork.httpReplies;
  bool& failIniWrites = fakeIni.failIniWrites;
  std::string& workingFolder = fakeDesktop.workingFolder;
  long long& nowMs = fakeSleep.nowMs;
  long long& awakeAfterShownMs = fakeSleep.awakeAfterShownMs;
  std::set<std::string>& localFiles = fakeDesktop.localFiles;
  std::function<void(const std::string& window)>& onModal = fakeWindows.onModal;
  std::function<void(const std::string& text)>& onMessage = fakeDesktop.onMessage;
  bool& confirmAnswer = fakeDesktop.confirmAnswer;
  FullscreenMode& fullscreen = fakeTools.fullscreen;
  std::vector<Download>& downloadRecords = fakeDownloads.downloadRecords;
  bool& clearingWorks = fakeBrowsingData.clearingWorks;
  SaveOutcome& saveOutcome = fakeWebTools.saveOutcome;
  std::map<std::string, std::string>& sources = fakeWebTools.sources;
  FakeFilters& filterSwitches = fakeFilters;  // what the handlers set, the site switch
  FakeHistory& historyStore = fakeHistory;    // its entries, clock and broken-at-start flag
  FakeSessions& sessionStore = fakeSessions;  // the saved sessions and the restore bar

  // What a test reads back.
  std::vector<std::string>& log = store.log;
  std::vector<std::string>& messages = fakeDesktop.messages;
  std::vector<std::string>& questions = fakeDesktop.questions;
  std::vector<std::string>& httpRequests = fakeNetwork.httpRequests;
  std::vector<std::string>& opened = fakeDesktop.opened;
  std::vector<std::string>& errors = fakeDesktop.errors;
  std::string& proxyList = fakeNetwork.proxyList;
  int& browsingDataCleared = fakeBrowsingData.browsingDataCleared;
  bool& maximized = fakeWindows.maximized;
  bool& consumed = store.consumed;
  ComponentRef& focused = fakeWindows.focused;
  ComponentRef& raised = fakeWindows.raised;
  bool& findBarShown = fakeFinds.findBarShown;
  ComponentRef& findBarBox = fakeFinds.findBarBox;
  std::map<std::tuple<std::string, std::string, std::string>, std::string>& iniStore =
      fakeIni.iniStore;

  // The store's controls.
  FakeControl& Control(ComponentRef ref) { return store.Control(ref); }
  bool Alive(ComponentRef ref) { return store.Alive(ref); }
  FakeControl& Main(const std::string& name) { return store.Control(MainRef(name)); }
  ComponentRef MainRef(const std::string& name) { return store.MainRef(name); }
  std::string NameOf(ComponentRef ref) { return store.NameOf(ref); }

  // The loop and the clock (FakeControls).
  ComponentRef Start(const std::string& window) { return store.Start(window); }
  void Fire(ComponentRef sender, Event event, const EventArgs& args = {}) {
    store.Fire(sender, event, args);
  }
  void Post(ComponentRef sender, Event event, const EventArgs& args = {}) {
    store.Post(sender, event, args);
  }
  void Pump() { store.Pump(); }
  void PassTime(int ms) { store.PassTime(ms); }
  int PendingSteps() const { return store.PendingSteps(); }

  // What the user and the pages do, each in the room of its role.
  void AskToClose(ComponentRef window) { fakeWindows.AskToClose(window); }
  void ChooseTab(int index) { fakeStrips.ChooseTab(index); }
  void PostChooseTab(int index) { fakeStrips.PostChooseTab(index); }
  void ScrollTabs(int pixels) { fakeStrips.ScrollTabs(pixels); }
  void PageLoaded(ComponentRef box, const std::string& address, const std::string& title) {
    fakeBoxes.PageLoaded(box, address, title);
  }
  void PageMoves(ComponentRef box, const std::string& address) {
    fakeBoxes.PageMoves(box, address);
  }
  void LoadStarts(ComponentRef box, const std::string& address) {
    fakeBoxes.LoadStarts(box, address);
  }
  void LoadProgresses(ComponentRef box, int percent) { fakeBoxes.LoadProgresses(box, percent); }
  void LoadEnds(ComponentRef box, const std::string& failure = "") {
    fakeBoxes.LoadEnds(box, failure);
  }
  ComponentRef PageOpensWindow(ComponentRef opener, const std::string& address) {
    return fakeBoxes.PageOpensWindow(opener, address);
  }
  void PageComesIn(ComponentRef box, const PageConnection& connection) {
    fakeBoxes.PageComesIn(box, connection);
  }
  void TypeFindText(const std::string& text) { fakeFinds.TypeFindText(text); }
  void CloseFindBar() { fakeFinds.CloseFindBar(); }
  void DownloadChanges(const Download& download) { fakeDownloads.DownloadChanges(download); }
  void FinishClearing() { fakeBrowsingData.FinishClearing(); }
  int ClearingsPending() const { return fakeBrowsingData.ClearingsPending(); }
};

}  // namespace kivo::test
