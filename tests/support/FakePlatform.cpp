// The in-memory double of the port.
#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/Address.h"
#include "platform/WindowDescription.h"

namespace kivo::test {

FakePlatform::FakePlatform()
    : Platform(Roles{*this, *this, *this, *this, *this, *this, *this, *this, *this, *this, *this,
                     *this}) {
  m_nowhere.destroyed = true;
}

namespace {

// Events the adapter delivers from an idle callback, after the input that caused them.
bool Deferred(Event event) {
  return event == Event::NewWindowRequested || event == Event::CloseRequested ||
         event == Event::TabChosen || event == Event::DoubleClicked ||
         event == Event::LeftButtonReleased || event == Event::RightButtonReleased ||
         event == Event::DownloadChanged;
}

}  // namespace

FakeControl& FakePlatform::Control(ComponentRef ref) {
  return Live(ref, "Control");
}

bool FakePlatform::Alive(ComponentRef ref) {
  auto it = m_controls.find({ref.window, ref.unit});
  return it != m_controls.end() && !it->second.destroyed;
}

FakeControl& FakePlatform::Live(ComponentRef ref, const char* operation) {
  if (!Alive(ref)) {
    ADD_FAILURE() << operation << " on " << (ref.Valid() ? "a control that is gone" : "no control")
                  << " (" << ref.window << ", " << ref.unit << ")";
    m_nowhere = FakeControl{};
    m_nowhere.destroyed = true;
    return m_nowhere;
  }
  return m_controls.find({ref.window, ref.unit})->second;
}

void FakePlatform::CheckName(const std::string& window, const std::string& control,
                             const char* operation) {
  if (!m_names.count(window)) {
    std::ifstream in(std::string(KIVO_SOURCE_DIR) + "/resources/windows/" + window + ".desc");
    std::stringstream text;
    text << in.rdbuf();
    WindowDesc desc;
    std::string error;
    if (!ParseWindowDescriptionUtf8(text.str(), desc, error)) {
      ADD_FAILURE() << operation << ": no window named " << window;
      return;
    }
    auto& names = m_names[window];
    for (const ControlDesc& d : desc.controls) names.push_back(Gb(d.name));
  }
  const auto& names = m_names[window];
  if (!control.empty() && std::find(names.begin(), names.end(), control) == names.end())
    ADD_FAILURE() << operation << ": " << window << " has no control named " << control;
}

std::string FakePlatform::NameOf(ComponentRef ref) {
  if (!Alive(ref)) return "?";
  FakeControl& c = m_controls.find({ref.window, ref.unit})->second;
  const ComponentRef original = Find(c.window, c.name);
  return original == ref ? c.name : c.name + "#" + std::to_string(ref.unit);
}

ComponentRef FakePlatform::Build(const std::string& window) {
  std::ifstream in(std::string(KIVO_SOURCE_DIR) + "/resources/windows/" + window + ".desc");
  std::stringstream text;
  text << in.rdbuf();
  WindowDesc desc;
  std::string error;
  if (!ParseWindowDescriptionUtf8(text.str(), desc, error))
    throw std::runtime_error("description of " + window + ": " + error);
  const int id = m_nextWindow++;
  Window& w = m_windows[id];
  w.name = window;
  auto add = [&](const ControlDesc& d, int unit) {
    FakeControl c;
    c.window = window;
    c.kind = d.kind;
    c.name = Gb(d.name);
    c.left = d.Int("left");
    c.top = d.Int("top");
    c.width = d.Int("width");
    c.height = d.Int("height");
    c.visible = d.Int("visible", 1) != 0;
    c.textColor = d.Int("color");
    c.text = Gb(d.Text("caption"));
    m_controls[{id, unit}] = c;
    w.controls.push_back({id, unit});
    return &m_controls[{id, unit}];
  };
  add(desc.window, 0);
  int unit = 1;
  std::map<std::string, FakeControl*> byName;
  for (const ControlDesc& d : desc.controls) {
    if (d.kind == "tab") {
      FakeControl* strip = byName[d.Text("parent")];
      strip->tabs.push_back({Gb(d.Text("caption")), Gb(d.Text("tooltip")), d.Int("image", -1)});
      continue;
    }
    FakeControl* c = add(d, unit++);
    if (d.kind == "tabs") c->images = static_cast<int>(d.List("images").size());
    byName[d.name] = c;
  }
  return {id, 0};
}

ComponentRef FakePlatform::Start(const std::string& window) {
  const ComponentRef ref = Build(window);
  Raise(window, "", Event::Created, ref, {});
  Raise(window, "", Event::Resized, ref, {});
  return ref;
}

void FakePlatform::Raise(const std::string& window, const std::string& control, Event event,
                         ComponentRef sender, const EventArgs& args) {
  auto it = m_bindings.find({window, control, event});
  if (it == m_bindings.end()) return;
  const Handler handler = it->second;  // a handler may bind anew while it runs
  m_senders.push_back(sender);
  handler(args);
  m_senders.pop_back();
}

void FakePlatform::Fire(ComponentRef sender, Event event, const EventArgs& args) {
  if (Deferred(event)) {
    Post(sender, event, args);
    if (m_senders.empty()) Pump();
    return;
  }
  FakeControl& c = Live(sender, "an event");
  if (c.destroyed) return;
  consumed = false;
  Raise(c.window, sender.unit == 0 ? "" : c.name, event, sender, args);
}

void FakePlatform::Post(ComponentRef sender, Event event, const EventArgs& args) {
  m_queue.push_back({sender, event, args});
}

void FakePlatform::Pump() {
  while (!m_queue.empty()) {
    const Posted next = m_queue.front();
    m_queue.erase(m_queue.begin());
    // A control gone before its turn raises nothing, as the adapter's idle callbacks find it gone.
    if (!Alive(next.sender)) continue;
    const FakeControl& c = m_controls.find({next.sender.window, next.sender.unit})->second;
    Raise(c.window, next.sender.unit == 0 ? "" : c.name, next.event, next.sender, next.args);
  }
}

void FakePlatform::PostChooseTab(int index) {
  const ComponentRef strip = MainRef("高级选择夹1");
  FakeControl& c = Live(strip, "ChooseTab");
  if (index < 0 || index >= static_cast<int>(c.tabs.size()) || index == c.current) return;
  c.current = index;
  EventArgs args;
  args.index = index;
  Post(strip, Event::TabChosen, args);
  Post(strip, Event::TabsChanged);
}

void FakePlatform::ScrollTabs(int pixels) {
  const ComponentRef strip = MainRef("高级选择夹1");
  Live(strip, __func__).scrolled += pixels;
  Fire(strip, Event::TabsChanged);
}

void FakePlatform::ChooseTab(int index) {
  PostChooseTab(index);
  if (m_senders.empty()) Pump();
}

void FakePlatform::PageLoaded(ComponentRef box, const std::string& address,
                              const std::string& title) {
  Live(box, __func__).address = address;
  Live(box, __func__).title = title;
  Fire(box, Event::TitleChanged);
}

void FakePlatform::LoadStarts(ComponentRef box, const std::string& address) {
  Live(box, __func__).address = address;
  Live(box, __func__).load = LoadState{LoadPhase::Loading, 0, ""};
  Fire(box, Event::LoadChanged);
}

void FakePlatform::LoadProgresses(ComponentRef box, int percent) {
  Live(box, __func__).load.percent = percent;
  Fire(box, Event::LoadChanged);
}

void FakePlatform::LoadEnds(ComponentRef box, const std::string& failure) {
  Live(box, __func__).load = failure.empty() ? LoadState{LoadPhase::Loaded, 100, ""}
                                             : LoadState{LoadPhase::Failed, 0, failure};
  Fire(box, Event::LoadChanged);
}

void FakePlatform::Bind(const std::string& window, const std::string& control, Event event,
                        Handler handler) {
  CheckName(window, control, "Bind");
  auto& bound = m_bindings[std::make_tuple(window, control, event)];
  if (bound)
    ADD_FAILURE() << "a second Bind of " << window << "." << control << " event "
                  << static_cast<int>(event) << " replaces the first";
  bound = std::move(handler);
}

int FakePlatform::Run(const std::string& startWindow) {
  Start(startWindow);
  return 0;
}

void FakePlatform::OpenModal(const std::string& window) {
  log.push_back("OpenModal " + window);
  const ComponentRef ref = Build(window);
  Raise(window, "", Event::Created, ref, {});
  if (m_windows[ref.window].open && onModal) onModal(window);
  CloseWindow(ref);
}

void FakePlatform::CloseWindow(ComponentRef window) {
  if (!window.Valid()) ADD_FAILURE() << "CloseWindow of no window";
  auto it = m_windows.find(window.window);
  if (it == m_windows.end() || !it->second.open) return;
  it->second.open = false;
  for (ComponentRef c : it->second.controls) m_controls[{c.window, c.unit}].destroyed = true;
}

ComponentRef FakePlatform::Find(const std::string& window, const std::string& control) {
  CheckName(window, control, "Find");
  for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
    if (it->second.name != window || !it->second.open) continue;
    for (ComponentRef c : it->second.controls) {
      const FakeControl& fc = m_controls[{c.window, c.unit}];
      if (!fc.destroyed && (control.empty() ? c.unit == 0 : fc.name == control && c.unit != 0))
        return c;
    }
    return {};
  }
  return {};
}

ComponentRef FakePlatform::Sender() {
  return m_senders.empty() ? ComponentRef{} : m_senders.back();
}

void FakePlatform::Maximize(ComponentRef window) {
  Live(window, __func__);
  maximized = true;
  log.push_back("Maximize");
}

int FakePlatform::GetInt(ComponentRef control, Prop prop) {
  FakeControl& c = Live(control, __func__);
  switch (prop) {
    case Prop::Left: return c.left;
    case Prop::Top: return c.top;
    case Prop::Width: return c.width;
    case Prop::Height: return c.height;
    case Prop::Visible: return c.visible ? 1 : 0;
    case Prop::TextColor: return c.textColor;
    case Prop::SelLength: return c.selLength;
  }
  return 0;
}

void FakePlatform::SetInt(ComponentRef control, Prop prop, int value) {
  FakeControl& c = Live(control, __func__);
  switch (prop) {
    case Prop::Left: c.left = value; break;
    case Prop::Top: c.top = value; break;
    case Prop::Width: c.width = value; break;
    case Prop::Height: c.height = value; break;
    case Prop::Visible: c.visible = value != 0; break;
    case Prop::TextColor: c.textColor = value; break;
    case Prop::SelLength:
      c.selLength = std::min(std::max(value, 0), static_cast<int>(c.text.size()));
      break;
  }
}

std::string FakePlatform::GetText(ComponentRef control) {
  return Live(control, __func__).text;
}

void FakePlatform::SetText(ComponentRef control, const std::string& text) {
  FakeControl& c = Live(control, __func__);
  c.text = text;
  c.selLength = 0;  // a new text has no selection
}

void FakePlatform::Focus(ComponentRef control) {
  Live(control, __func__);
  if (focused.Valid() && !(focused == control)) {
    const ComponentRef previous = focused;
    focused = control;
    if (Alive(previous)) Fire(previous, Event::FocusLost);
  }
  focused = control;
  log.push_back("Focus " + NameOf(control));
}

void FakePlatform::Raise(ComponentRef control) {
  Live(control, __func__);
  raised = control;
  log.push_back("Raise " + NameOf(control));
  if (findBarShown && Control(control).kind == "browse") findBarBox = control;
}

void FakePlatform::OpenFindBar(ComponentRef box) {
  Live(box, __func__);
  log.push_back("OpenFindBar " + NameOf(box));
  findBarShown = true;
  findBarBox = box;
  focused = {};  // the bar's own entry
}

bool FakePlatform::FindBarShown(ComponentRef box) {
  return findBarShown && findBarBox == box;
}

std::string FakePlatform::FindText(ComponentRef box) {
  return Live(box, __func__).findText;
}

void FakePlatform::FindAgain(ComponentRef box, bool backwards) {
  Live(box, __func__);
  log.push_back(std::string(backwards ? "FindPrevious " : "FindNext ") + NameOf(box));
}

void FakePlatform::TypeFindText(const std::string& text) {
  ASSERT_TRUE(findBarShown) << "typing into a hidden find bar";
  Control(findBarBox).findText = text;
}

void FakePlatform::CloseFindBar() {
  ASSERT_TRUE(findBarShown) << "closing a hidden find bar";
  findBarShown = false;
  Focus(findBarBox);
}

std::string FakePlatform::Address(ComponentRef box) {
  return Live(box, __func__).address;
}

void FakePlatform::SetAddress(ComponentRef box, const std::string& address) {
  log.push_back("SetAddress " + NameOf(box) + " " + address);
  // The empty address does nothing; a bare host name reads back as the http address it loads.
  FakeControl& c = Live(box, __func__);
  if (address.empty()) return;
  c.addressAsked = address;
  c.address = CompleteAddress(address);
}

std::string FakePlatform::Title(ComponentRef box) {
  return Live(box, __func__).title;
}
std::string FakePlatform::StatusText(ComponentRef box) {
  return Live(box, __func__).statusText;
}
LoadState FakePlatform::Loading(ComponentRef box) {
  return Live(box, __func__).load;
}

void FakePlatform::Act(ComponentRef box, BrowseAction action) {
  static const char* names[] = {"Back", "Forward", "Reload", "Stop", "ReloadBypassingCache"};
  Live(box, __func__);
  log.push_back(std::string(names[static_cast<int>(action)]) + " " + NameOf(box));
}

ComponentRef FakePlatform::CloneBrowseBox(ComponentRef templateBox) {
  FakeControl copy = Live(templateBox, __func__);
  copy.address.clear();
  copy.title.clear();
  copy.statusText.clear();
  copy.load = {};
  copy.findText.clear();  // a new view has found nothing yet
  copy.zoom = 100;        // a new view starts at its own zoom
  Window& w = m_windows[templateBox.window];
  const ComponentRef ref{templateBox.window, static_cast<int>(m_controls.size()) + 100};
  m_controls[{ref.window, ref.unit}] = copy;
  w.controls.push_back(ref);
  log.push_back("Clone " + NameOf(ref));
  return ref;
}

void FakePlatform::Destroy(ComponentRef control) {
  log.push_back("Destroy " + NameOf(control));
  Live(control, __func__).destroyed = true;
}

FakeTab& FakePlatform::TabAt(ComponentRef tabs, int index) {
  static FakeTab nowhere;
  FakeControl& c = Live(tabs, __func__);
  if (index < 0 || index >= static_cast<int>(c.tabs.size())) return nowhere = {};
  return c.tabs[static_cast<size_t>(index)];
}

void FakePlatform::InsertTab(ComponentRef tabs, int index, const std::string& caption, int image) {
  FakeControl& c = Live(tabs, __func__);
  index = std::min(std::max(index, 0), static_cast<int>(c.tabs.size()));
  c.tabs.insert(c.tabs.begin() + index, FakeTab{caption, "", image});
  if (index <= c.current && c.tabs.size() > 1) ++c.current;  // the current tab stays current
  Fire(tabs, Event::TabsChanged);
}

void FakePlatform::RemoveTab(ComponentRef tabs, int index) {
  FakeControl& c = Live(tabs, __func__);
  if (index < 0 || index >= static_cast<int>(c.tabs.size())) return;
  c.tabs.erase(c.tabs.begin() + index);
  if (index < c.current) --c.current;  // the current tab stays current
  if (c.current >= static_cast<int>(c.tabs.size())) c.current = static_cast<int>(c.tabs.size()) - 1;
  Fire(tabs, Event::TabsChanged);
}

int FakePlatform::TabCount(ComponentRef tabs) {
  return static_cast<int>(Live(tabs, __func__).tabs.size());
}
int FakePlatform::CurrentTab(ComponentRef tabs) {
  return Live(tabs, __func__).current;
}

void FakePlatform::SetCurrentTab(ComponentRef tabs, int index) {
  FakeControl& c = Live(tabs, __func__);
  if (index < 0 || index >= static_cast<int>(c.tabs.size()) || index == c.current) return;
  c.current = index;
  Fire(tabs, Event::TabsChanged);
}

int FakePlatform::CurrentTabLeft(ComponentRef tabs) {
  const FakeControl& c = Live(tabs, __func__);
  return 143 * c.current - c.scrolled;
}

std::string FakePlatform::TabCaption(ComponentRef tabs, int index) {
  return TabAt(tabs, index).caption;
}
void FakePlatform::SetTabCaption(ComponentRef tabs, int index, const std::string& caption) {
  TabAt(tabs, index).caption = caption;
}
std::string FakePlatform::TabTooltip(ComponentRef tabs, int index) {
  return TabAt(tabs, index).tooltip;
}
void FakePlatform::SetTabTooltip(ComponentRef tabs, int index, const std::string& tooltip) {
  TabAt(tabs, index).tooltip = tooltip;
}
int FakePlatform::TabImage(ComponentRef tabs, int index) {
  return TabAt(tabs, index).image;
}
void FakePlatform::SetTabImage(ComponentRef tabs, int index, int image) {
  TabAt(tabs, index).image = image;
}

int FakePlatform::AppendTabImage(ComponentRef tabs, const std::string& bytes) {
  // Stands for the real decoder: PNG and ICO signatures decode, anything else does not.
  const bool image =
      bytes.rfind("\x89PNG", 0) == 0 || bytes.rfind(std::string("\0\0\1\0", 4), 0) == 0;
  if (!image) return 0;
  FakeControl& c = Live(tabs, __func__);
  const auto seen = c.appendedImages.find(bytes);
  if (seen != c.appendedImages.end()) return seen->second;
  return c.appendedImages[bytes] = c.images++;
}

void FakePlatform::SetStatusText(ComponentRef statusBar, int part, const std::string& text) {
  if (part == 0) Live(statusBar, __func__).text = text;
}

std::string FakePlatform::IniRead(const std::string& path, const std::string& section,
                                  const std::string& key) {
  auto it = iniStore.find({path, section, key});
  return it == iniStore.end() ? std::string() : it->second;
}

bool FakePlatform::IniWrite(const std::string& path, const std::string& section,
                            const std::string& key, const std::string& value) {
  log.push_back(std::string(failIniWrites ? "IniWrite failed " : "IniWrite ") + key + "=" + value);
  if (failIniWrites) return false;
  iniStore[{path, section, key}] = value;
  return true;
}

std::string FakePlatform::HttpGet(const std::string& address) {
  httpRequests.push_back(address);
  auto it = httpReplies.find(address);
  return it == httpReplies.end() ? std::string() : it->second;
}

void FakePlatform::SetProcessProxy(const std::string& list) {
  proxyList = list;
  log.push_back("SetProcessProxy " + list);
}

void FakePlatform::MessageBox(const std::string& text) {
  messages.push_back(text);
  if (onMessage) onMessage(text);
}

void FakePlatform::ClearBrowsingData(std::function<void(bool)> done) {
  log.push_back("ClearBrowsingData");
  m_clearings.push_back(std::move(done));
}

void FakePlatform::FinishClearing() {
  std::vector<std::function<void(bool)>> finishing;
  finishing.swap(m_clearings);
  for (auto& done : finishing) {
    if (clearingWorks) ++browsingDataCleared;
    done(clearingWorks);
  }
}

ComponentRef FakePlatform::PageOpensWindow(ComponentRef opener, const std::string& address) {
  FakeControl made = Live(opener, __func__);
  made.address = address;
  made.addressAsked.clear();
  made.title.clear();
  made.statusText.clear();
  made.load = {};
  Window& w = m_windows[opener.window];
  const ComponentRef ref{opener.window, static_cast<int>(m_controls.size()) + 100};
  m_controls[{ref.window, ref.unit}] = made;
  w.controls.push_back(ref);
  log.push_back("Window " + NameOf(ref) + " " + address);
  EventArgs args;
  args.address = address;
  args.box = ref;
  Fire(opener, Event::NewWindowRequested, args);
  return ref;
}

bool FakePlatform::Confirm(const std::string& text) {
  questions.push_back(text);
  return confirmAnswer;
}

void FakePlatform::OpenInDefaultBrowser(const std::string& address) {
  opened.push_back(address);
}
std::vector<std::string> FakePlatform::Arguments() {
  return arguments;
}
std::string FakePlatform::RunDirectory() {
  return runDirectory;
}
void FakePlatform::PrintError(const std::string& line) {
  errors.push_back(line);
}
// As the adapter answers for plain paths (no ".", "..", or bytes that need escaping).
bool FakePlatform::Sleep(ComponentRef box) {
  FakeControl& c = Control(box);
  if (c.asleep || c.address.empty()) return false;
  c.asleep = true;
  log.push_back("Sleep " + NameOf(box));
  return true;
}

void FakePlatform::Wake(ComponentRef box) {
  FakeControl& c = Control(box);
  if (!c.asleep) return;
  c.asleep = false;
  c.load = LoadState{LoadPhase::Loading, 0, ""};  // its page loads again
  log.push_back("Wake " + NameOf(box));
}

std::string FakePlatform::LocalFileAddress(const std::string& path) {
  if (path.empty()) return "";
  const std::string absolute = path[0] == '/' ? path : workingFolder + "/" + path;
  return localFiles.count(absolute) ? "file://" + absolute : "";
}

int FakePlatform::Zoom(ComponentRef box) {
  return Live(box, __func__).zoom;
}

void FakePlatform::SetZoom(ComponentRef box, int percent) {
  Live(box, __func__).zoom = percent;
  log.push_back("SetZoom " + NameOf(box) + " " + std::to_string(percent));
}

void FakePlatform::Print(ComponentRef box) {
  Live(box, __func__);
  log.push_back("Print " + NameOf(box));
}

FullscreenMode FakePlatform::Fullscreen(ComponentRef window) {
  Live(window, __func__);
  return fullscreen;
}

void FakePlatform::SetFullscreen(ComponentRef window, bool on) {
  Live(window, __func__);
  if (on == (fullscreen != FullscreenMode::Off)) return;
  fullscreen = on ? FullscreenMode::Window : FullscreenMode::Off;
  log.push_back(on ? "Fullscreen on" : "Fullscreen off");
}

void FakePlatform::ConsumeInput() {
  if (m_senders.empty()) ADD_FAILURE() << "ConsumeInput outside an event";
  consumed = true;
}

void FakePlatform::After(int ms, std::function<void()> step) {
  m_steps.push_back({m_now + std::max(0, ms), std::move(step)});
}

void FakePlatform::PassTime(int ms) {
  const int until = m_now + ms;
  for (;;) {
    auto next = std::min_element(m_steps.begin(), m_steps.end(),
                                 [](const Step& a, const Step& b) { return a.due < b.due; });
    if (next == m_steps.end() || next->due > until) break;
    m_now = next->due;
    const std::function<void()> step = std::move(next->step);
    m_steps.erase(next);
    m_senders.push_back({});
    step();
    m_senders.pop_back();
  }
  m_now = until;
}

void FakePlatform::DownloadChanges(const Download& download) {
  StoreDownload(download);
  Pump();
}

void FakePlatform::StoreDownload(const Download& download) {
  auto it = std::find_if(downloadRecords.begin(), downloadRecords.end(),
                         [&](const Download& d) { return d.id == download.id; });
  if (it == downloadRecords.end())
    downloadRecords.push_back(download);
  else
    *it = download;
  EventArgs args;
  args.index = download.id;
  for (const auto& [id, w] : m_windows)
    if (w.open) Post({id, 0}, Event::DownloadChanged, args);
}

void FakePlatform::AskToClose(ComponentRef window) {
  const std::string name = Live(window, __func__).window;
  if (m_bindings.count({name, "", Event::CloseAsked}))
    Fire(window, Event::CloseAsked);
  else
    CloseWindow(window);
}

std::vector<Download> FakePlatform::DownloadList() {
  return downloadRecords;
}

void FakePlatform::CancelDownload(int id) {
  log.push_back("CancelDownload " + std::to_string(id));
  for (Download& d : downloadRecords)
    if (d.id == id && d.phase == DownloadPhase::Running) {
      Download cancelled = d;
      cancelled.phase = DownloadPhase::Cancelled;
      StoreDownload(cancelled);  // told once the handler has returned, as WebKit tells it
      if (m_senders.empty()) Pump();
      return;
    }
}

void FakePlatform::OpenDownload(int id) {
  log.push_back("OpenDownload " + std::to_string(id));
}

void FakePlatform::OpenDownloadFolder(int id) {
  log.push_back("OpenDownloadFolder " + std::to_string(id));
}

void FakePlatform::SetRows(ComponentRef list, const std::vector<ListRow>& newRows) {
  FakeControl& c = Live(list, __func__);
  if (c.kind != "list") ADD_FAILURE() << "SetRows on a " << c.kind;
  c.rows = newRows;
}

}  // namespace kivo::test
