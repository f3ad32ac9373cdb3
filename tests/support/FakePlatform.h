// An in-memory double of the port for the handlers' logic: windows built from the real
// descriptions, controls as plain records, ini files as maps, and a log of what was done.
// It is strict: an unknown window or control name, an operation on no control or a gone one,
// and a second binding of the same event fail the running test. Where the port leaves room it
// does as the real adapter does (tests/contract checks both against the same cases).
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Inspection.h"
#include "platform/Platform.h"
#include "tests/support/TestText.h"

namespace kivo::test {

struct FakeTab {
  std::string caption;
  std::string tooltip;
  int image = -1;
};

struct FakeControl {
  std::string window;  // window name
  std::string kind;
  std::string name;
  int left = 0, top = 0, width = 0, height = 0;
  bool visible = true;
  int textColor = 0;
  std::string text;
  int selLength = 0;
  bool destroyed = false;
  // Browse boxes.
  std::string address, title, statusText;
  std::string addressAsked;  // the last address written, as the handler wrote it
  LoadState load;
  int zoom = 100;
  bool asleep = false, playingAudio = false, guardsLeaving = false;
  std::string findText;  // what the find bar finds in this box's page
  // Tab controls.
  std::vector<FakeTab> tabs;
  int current = 0;
  int images = 0;
  int scrolled = 0;                           // pixels the strip has scrolled
  std::map<std::string, int> appendedImages;  // bytes -> their image
  // Lists.
  std::vector<ListRow> rows;
};

// For now one object plays every role; the platform it derives from names them.
class FakePlatform final : public Windows,
                           public BrowseBoxes,
                           public TabStrips,
                           public IniFiles,
                           public Network,
                           public Desktop,
                           public TabSleep,
                           public PageFinds,
                           public PageTools,
                           public Downloads,
                           public RowLists,
                           public BrowsingData,
                           public Inspection,
                           public Platform {
 public:
  FakePlatform();

  // What a test sets up.
  std::vector<std::string> arguments;
  std::string runDirectory = "/run/kivo";
  std::map<std::string, std::string> httpReplies;  // address -> body; others give ""
  bool failIniWrites = false;                      // every write then fails and changes nothing
  std::string workingFolder = "/home/kivo";        // where relative paths start
  long long nowMs = 1000000;                       // the clock; a test moves it on
  long long awakeAfterShownMs = 300000;
  std::set<std::string> localFiles;  // absolute paths of existing local files
  // Runs while a modal window is open; the window closes when it returns.
  std::function<void(const std::string& window)> onModal;
  // Runs while a message box is shown.
  std::function<void(const std::string& text)> onMessage;
  // The answer to every question box (true: 确定).
  bool confirmAnswer = true;
  // The main window's full screen, as the user or a page made it.
  FullscreenMode fullscreen = FullscreenMode::Off;
  // This run's downloads, as the platform reports them.
  std::vector<Download> downloadRecords;
  // Whether clearing the browsing data works.
  bool clearingWorks = true;

  // What a test reads back.
  std::vector<std::string> log;  // "SetAddress 超文本浏览框1#1 http://a", "Focus 编辑框1", ...
  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::vector<std::string> httpRequests;
  std::vector<std::string> opened;  // addresses opened in the default browser
  std::vector<std::string> errors;
  std::string proxyList;
  int browsingDataCleared = 0;  // clearings finished
  bool maximized = false;
  bool consumed = false;  // the handler of the last event Fire delivered consumed its input
  ComponentRef focused;
  ComponentRef raised;
  // The find bar: the box it finds in while shown; it follows the box raised.
  bool findBarShown = false;
  ComponentRef findBarBox;
  std::map<std::tuple<std::string, std::string, std::string>, std::string>
      iniStore;  // path,sec,key

  FakeControl& Control(ComponentRef ref);  // a live control; anything else fails the test
  bool Alive(ComponentRef ref);            // a control that exists and is not destroyed
  FakeControl& Main(const std::string& name) { return Control(Find("MainWindow", name)); }
  ComponentRef MainRef(const std::string& name) { return Find("MainWindow", name); }
  std::string NameOf(ComponentRef ref);  // "编辑框1", or "超文本浏览框1#3" for copies

  // Opens a window as the start-up window would be: built, then its created event.
  ComponentRef Start(const std::string& window);
  // Delivers an event as the toolkit would, with the sender set. New-window, tab-chosen,
  // double-click and mouse-release events are queued as the adapter queues them; from the
  // test itself the loop then runs (Pump), from inside a handler they wait until it returns.
  void Fire(ComponentRef sender, Event event, const EventArgs& args = {});
  // Queues an event without running the loop.
  void Post(ComponentRef sender, Event event, const EventArgs& args = {});
  // Runs the loop: delivers the queued events in order, and those they queue, until none is left.
  void Pump();
  // The user chooses tab index: the strip makes it current at once and raises its
  // notifications later (Post, then Pump as Fire does); the current tab again raises nothing.
  void ChooseTab(int index);
  void PostChooseTab(int index);
  // The strip scrolls by pixels under the current tab (arrows, a resize): the header moves
  // and the strip raises TabsChanged.
  void ScrollTabs(int pixels);
  // Runs the steps After has queued whose time has come, as the loop would once ms have
  // passed (all of them when ms is large), in the order of their times.
  void PassTime(int ms);
  int PendingSteps() const { return static_cast<int>(m_steps.size()); }
  // A browse box reports a new page: address and title, then its title event.
  void PageLoaded(ComponentRef box, const std::string& address, const std::string& title);
  // A browse box's load as the adapter reports it: a start (the box then reads address), its
  // progress, and its end (failure names the box's own page about it; "" when it loaded).
  void LoadStarts(ComponentRef box, const std::string& address);
  void LoadProgresses(ComponentRef box, int percent);
  void LoadEnds(ComponentRef box, const std::string& failure = "");
  // The user types into the find bar, or closes it (Esc): the page gets the focus back.
  void TypeFindText(const std::string& text);
  void CloseFindBar();
  // A download starts (a new id) or changes: stored, then every open window hears of it, from
  // the loop as the adapter tells it (which runs inside a modal window too).
  void DownloadChanges(const Download& download);
  // The user asks to close a window with its close box: a handler bound to CloseAsked
  // decides; without one the window closes.
  void AskToClose(ComponentRef window);
  // A page of opener asks for a new window: as the adapter does, a box is made for it beside
  // the opener, already on address, and the request names it. Returns that box.
  ComponentRef PageOpensWindow(ComponentRef opener, const std::string& address);
  // Clearings asked for finish now (the adapter's finish later, from the loop).
  void FinishClearing();
  int ClearingsPending() const { return static_cast<int>(m_clearings.size()); }

  // Platform.
  void Bind(const std::string& window, const std::string& control, Event event,
            Handler handler) override;
  int Run(const std::string& startWindow) override;
  void OpenModal(const std::string& window) override;
  void CloseWindow(ComponentRef window) override;
  ComponentRef Find(const std::string& window, const std::string& control) override;
  ComponentRef Sender() override;
  void Maximize(ComponentRef window) override;
  int GetInt(ComponentRef control, Prop prop) override;
  void SetInt(ComponentRef control, Prop prop, int value) override;
  std::string GetText(ComponentRef control) override;
  void SetText(ComponentRef control, const std::string& text) override;
  void Focus(ComponentRef control) override;
  void Raise(ComponentRef control) override;
  std::string Address(ComponentRef box) override;
  void SetAddress(ComponentRef box, const std::string& address) override;
  std::string Title(ComponentRef box) override;
  std::string StatusText(ComponentRef box) override;
  LoadState Loading(ComponentRef box) override;
  void Act(ComponentRef box, BrowseAction action) override;
  ComponentRef CloneBrowseBox(ComponentRef templateBox) override;
  void Destroy(ComponentRef control) override;
  void InsertTab(ComponentRef tabs, int index, const std::string& caption, int image) override;
  void RemoveTab(ComponentRef tabs, int index) override;
  int TabCount(ComponentRef tabs) override;
  int CurrentTab(ComponentRef tabs) override;
  void SetCurrentTab(ComponentRef tabs, int index) override;
  int CurrentTabLeft(ComponentRef tabs) override;
  std::string TabCaption(ComponentRef tabs, int index) override;
  void SetTabCaption(ComponentRef tabs, int index, const std::string& caption) override;
  std::string TabTooltip(ComponentRef tabs, int index) override;
  void SetTabTooltip(ComponentRef tabs, int index, const std::string& tooltip) override;
  int TabImage(ComponentRef tabs, int index) override;
  void SetTabImage(ComponentRef tabs, int index, int image) override;
  int AppendTabImage(ComponentRef tabs, const std::string& bytes) override;
  void SetStatusText(ComponentRef statusBar, int part, const std::string& text) override;
  std::string IniRead(const std::string& path, const std::string& section,
                      const std::string& key) override;
  bool IniWrite(const std::string& path, const std::string& section, const std::string& key,
                const std::string& value) override;
  std::string HttpGet(const std::string& address) override;
  void SetProcessProxy(const std::string& proxyList) override;
  void MessageBox(const std::string& text) override;
  bool Confirm(const std::string& text) override;
  void ClearBrowsingData(std::function<void(bool)> done) override;
  void OpenInDefaultBrowser(const std::string& address) override;
  std::vector<std::string> Arguments() override;
  std::string RunDirectory() override;
  void PrintError(const std::string& line) override;
  std::string LocalFileAddress(const std::string& path) override;
  void OpenFindBar(ComponentRef box) override;
  bool FindBarShown(ComponentRef box) override;
  std::string FindText(ComponentRef box) override;
  void FindAgain(ComponentRef box, bool backwards) override;
  int Zoom(ComponentRef box) override;
  void SetZoom(ComponentRef box, int percent) override;
  void Print(ComponentRef box) override;
  FullscreenMode Fullscreen(ComponentRef window) override;
  void SetFullscreen(ComponentRef window, bool on) override;
  void ConsumeInput() override;
  void After(int ms, std::function<void()> step) override;

  bool PlayingAudio(ComponentRef box) override { return Control(box).playingAudio; }
  bool GuardsLeaving(ComponentRef box) override { return Control(box).guardsLeaving; }
  bool Sleep(ComponentRef box) override;
  bool Asleep(ComponentRef box) override { return Control(box).asleep; }
  void Wake(ComponentRef box) override;
  long long NowMs() override { return nowMs; }
  long long AwakeAfterShownMs() override { return awakeAfterShownMs; }
  std::vector<Download> DownloadList() override;
  void CancelDownload(int id) override;  // a running one is cancelled, and says so
  void OpenDownload(int id) override;
  void OpenDownloadFolder(int id) override;
  void SetRows(ComponentRef list, const std::vector<ListRow>& rows) override;

 private:
  struct Window {
    std::string name;
    bool open = true;
    std::vector<ComponentRef> controls;
  };
  ComponentRef Build(const std::string& window);
  void Raise(const std::string& window, const std::string& control, Event event,
             ComponentRef sender, const EventArgs& args);
  FakeTab& TabAt(ComponentRef tabs, int index);
  void StoreDownload(const Download& download);  // and queues its event
  // The live control, or a failure of the running test and a stand-in.
  FakeControl& Live(ComponentRef ref, const char* operation);
  // Fails the running test unless the description of window names control ("" = itself).
  void CheckName(const std::string& window, const std::string& control, const char* operation);
  struct Posted {
    ComponentRef sender;
    Event event;
    EventArgs args;
  };

  std::map<int, Window> m_windows;
  std::map<std::pair<int, int>, FakeControl> m_controls;
  std::map<std::tuple<std::string, std::string, Event>, Handler> m_bindings;
  std::map<std::string, std::vector<std::string>> m_names;  // window -> its controls' names
  std::vector<Posted> m_queue;
  std::vector<std::function<void(bool)>> m_clearings;
  std::vector<ComponentRef> m_senders;
  int m_nextWindow = 1;
  FakeControl m_nowhere;
  struct Step {
    int due;  // ms on the double's clock
    std::function<void()> step;
  };
  std::vector<Step> m_steps;
  int m_now = 0;
};

}  // namespace kivo::test
