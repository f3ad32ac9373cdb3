// The double's control store, which every fake of a role works on: the windows built from the
// real descriptions, their controls as plain records, the event bindings, the queue of events
// the loop delivers later, who raised the running event, and the steps that wait for their
// time. It is strict: an unknown window or control name, an operation on no control or a gone
// one, and a second binding of the same event fail the running test.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/BrowseBoxes.h"
#include "platform/Component.h"
#include "platform/RowLists.h"
#include "platform/Suggestions.h"
#include "platform/Windows.h"
#include "ui/MainWindow.h"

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
  bool checked = false;  // a menu item's tick
  bool destroyed = false;
  // Browse boxes.
  std::string address, title, statusText;
  std::string addressAsked;  // the last address written, as the handler wrote it
  LoadState load;
  int zoom = 100;
  bool asleep = false, playingAudio = false, guardsLeaving = false;
  std::string findText;      // what the find bar finds in this box's page
  bool showsDialog = false;  // one of the page's dialogs waits for the user
  PageConnection connection;
  // Edit boxes: the picture at the start, its tooltip, and the note open on it.
  EditIcon icon = EditIcon::None;
  std::string iconTooltip, iconHeading, iconNote;
  // Tab controls.
  std::vector<FakeTab> tabs;
  int current = 0;
  int images = 0;
  int scrolled = 0;                           // pixels the strip has scrolled
  std::map<std::string, int> appendedImages;  // bytes -> their image
  // Lists and tables.
  std::vector<ListRow> rows;
  std::vector<TableRow> tableRows;
  std::vector<int> chosenRows;  // the rows of a table the user has chosen
  // Edit boxes: the suggestion list below it (none shown: no rows, chosen -1).
  std::vector<SuggestionRow> suggestions;
  int chosenSuggestion = -1;
  // Browse boxes: the pages back and forward, nearest first.
  std::vector<PageVisited> backList, forwardList;
  // Picture buttons: the items of the pop-up menu shown below it last.
  std::vector<std::string> menuItems;
};

class FakeControls {
 public:
  FakeControls();

  // What a test reads back: "SetAddress 超文本浏览框1#1 http://a", "Focus 编辑框1", ...
  std::vector<std::string> log;
  bool consumed = false;  // the handler of the last event Fire delivered consumed its input

  FakeControl& Control(ComponentRef ref) { return Live(ref, "Control"); }
  // The live control, or a failure of the running test and a stand-in.
  FakeControl& Live(ComponentRef ref, const char* operation);
  bool Alive(ComponentRef ref);          // a control that exists and is not destroyed
  std::string NameOf(ComponentRef ref);  // "编辑框1", or "超文本浏览框1#3" for copies
  // The newest open instance's control ("" = the window itself); none when it has closed.
  ComponentRef Find(const std::string& window, const std::string& control);
  ComponentRef MainRef(const std::string& name) { return Find(ui::MainWindow::kName, name); }

  // Builds a window from its description, and raises its created event (a modal one's
  // handlers run before it shows).
  ComponentRef BuildAndCreate(const std::string& window);
  // Opens a window as the start-up window would be: built, then its created event.
  ComponentRef Start(const std::string& window);
  // Closes a window: every control of it is gone. A closed or unknown one stays as it is.
  void CloseWindow(ComponentRef window);
  bool Open(ComponentRef window);  // a window not closed
  // A new control in the window of near, made from the record model (a copy of a box).
  ComponentRef AddControl(ComponentRef near, const FakeControl& model);

  void Bind(const std::string& window, const std::string& control, Event event, Handler handler);
  bool Bound(const std::string& window, const std::string& control, Event event) const;
  // Delivers an event as the toolkit would, with the sender set. New-window, tab-chosen,
  // double-click and mouse-release events are queued as the adapter queues them; from the
  // test itself the loop then runs (Pump), from inside a handler they wait until it returns.
  void Fire(ComponentRef sender, Event event, const EventArgs& args = {});
  // Queues an event without running the loop.
  void Post(ComponentRef sender, Event event, const EventArgs& args = {});
  // Queues an event for every open window.
  void PostToOpenWindows(Event event, const EventArgs& args);
  // Runs the loop: delivers the queued events in order, and those they queue, until none is left.
  void Pump();
  // Runs the loop unless a handler is running (which returns to it).
  void PumpOutsideEvents() {
    if (!InEvent()) Pump();
  }
  bool InEvent() const { return !m_senders.empty(); }
  ComponentRef Sender() const { return m_senders.empty() ? ComponentRef{} : m_senders.back(); }

  // Runs step once ms from now on the double's clock, as an event of its own (no sender).
  void After(int ms, std::function<void()> step);
  // Runs the steps whose time has come, as the loop would once ms have passed (all of them
  // when ms is large), in the order of their times.
  void PassTime(int ms);
  int PendingSteps() const { return static_cast<int>(m_steps.size()); }

 private:
  struct Window {
    std::string name;
    bool open = true;
    std::vector<ComponentRef> controls;
  };
  struct Posted {
    ComponentRef sender;
    Event event;
    EventArgs args;
  };
  struct Step {
    int due;  // ms on the double's clock
    std::function<void()> step;
  };

  ComponentRef Build(const std::string& window);
  void Raise(const std::string& window, const std::string& control, Event event,
             ComponentRef sender, const EventArgs& args);
  // Fails the running test unless the description of window names control ("" = itself).
  void CheckName(const std::string& window, const std::string& control, const char* operation);

  std::map<int, Window> m_windows;
  std::map<std::pair<int, int>, FakeControl> m_controls;
  std::map<std::tuple<std::string, std::string, Event>, Handler> m_bindings;
  std::map<std::string, std::vector<std::string>> m_names;  // window -> its controls' names
  std::vector<Posted> m_queue;
  std::vector<ComponentRef> m_senders;
  int m_nextWindow = 1;
  FakeControl m_nowhere;
  std::vector<Step> m_steps;
  int m_now = 0;
};

}  // namespace kivo::test
