// The double's control store.
#include "tests/support/fake/FakeControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/WindowDescription.h"
#include "tests/support/TestText.h"

namespace kivo::test {

namespace {

// Events the adapter delivers from an idle callback, after the input that caused them.
bool Deferred(Event event) {
  // Fire queues these and raises the others at once, so a handler that causes one of these
  // finishes before it is delivered.
  return event == Event::NewWindowRequested || event == Event::CloseRequested ||
         event == Event::TabChosen || event == Event::DoubleClicked ||
         event == Event::LeftButtonReleased || event == Event::RightButtonReleased ||
         event == Event::DownloadChanged;
}

bool ReadDescription(const std::string& window, WindowDesc& desc, std::string& error) {
  // A file that cannot be opened yields empty text here; the outcome is then whatever the parser
  // makes of that.
  std::ifstream in(std::string(KIVO_SOURCE_DIR) + "/resources/windows/" + window + ".desc");
  std::stringstream text;
  text << in.rdbuf();
  return ParseWindowDescriptionUtf8(text.str(), desc, error);
}

}  // namespace

FakeControls::FakeControls() {
  // Marked destroyed so that callers handed this record, such as Fire, can tell it from a live
  // control.
  m_nowhere.destroyed = true;
}

bool FakeControls::Alive(ComponentRef ref) {
  auto it = m_controls.find({ref.window, ref.unit});
  return it != m_controls.end() && !it->second.destroyed;
}

FakeControl& FakeControls::Live(ComponentRef ref, const char* operation) {
  if (!Alive(ref)) {
    ADD_FAILURE() << operation << " on " << (ref.Valid() ? "a control that is gone" : "no control")
                  << " (" << ref.window << ", " << ref.unit << ")";
    m_nowhere = FakeControl{};
    m_nowhere.destroyed = true;
    return m_nowhere;
  }
  return m_controls.find({ref.window, ref.unit})->second;
}

void FakeControls::CheckName(const std::string& window, const std::string& control,
                             const char* operation) {
  // Each description is read once and its names kept in GB18030, the encoding callers use. A
  // failed read is not kept, so the next use fails the test again.
  if (!m_names.count(window)) {
    WindowDesc desc;
    std::string error;
    if (!ReadDescription(window, desc, error)) {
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

std::string FakeControls::NameOf(ComponentRef ref) {
  if (!Alive(ref)) return "?";
  FakeControl& c = m_controls.find({ref.window, ref.unit})->second;
  // The plain name goes to the control Find would return; another with the same name gets its unit
  // appended, so a copy with unit 112 logs as its name plus "#112".
  const ComponentRef original = Find(c.window, c.name);
  return original == ref ? c.name : c.name + "#" + std::to_string(ref.unit);
}

ComponentRef FakeControls::Find(const std::string& window, const std::string& control) {
  CheckName(window, control, "Find");
  // Window ids only grow, so walking the map backwards meets the newest instance first.
  for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
    if (it->second.name != window || !it->second.open) continue;
    for (ComponentRef c : it->second.controls) {
      const FakeControl& fc = m_controls[{c.window, c.unit}];
      // Unit 0 is the window itself and matches only the empty name, so a control that shares its
      // window's name is still found correctly.
      if (!fc.destroyed && (control.empty() ? c.unit == 0 : fc.name == control && c.unit != 0))
        return c;
    }
    // The search ends at the newest open instance even when the control is gone there; older
    // instances are not tried.
    return {};
  }
  return {};
}

ComponentRef FakeControls::Build(const std::string& window) {
  WindowDesc desc;
  std::string error;
  if (!ReadDescription(window, desc, error))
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
    // Map elements stay in place as others are added, so the pointers kept in byName remain valid
    // throughout the build.
    return &m_controls[{id, unit}];
  };
  add(desc.window, 0);
  int unit = 1;
  std::map<std::string, FakeControl*> byName;
  for (const ControlDesc& d : desc.controls) {
    if (d.kind == "tab") {
      // A tab takes no unit and no record of its own; it joins the strip named as its parent,
      // which the description must therefore list before its tabs.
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

ComponentRef FakeControls::BuildAndCreate(const std::string& window) {
  const ComponentRef ref = Build(window);
  Raise(window, "", Event::Created, ref, {});
  return ref;
}

ComponentRef FakeControls::Start(const std::string& window) {
  const ComponentRef ref = BuildAndCreate(window);
  // Start differs from BuildAndCreate by this second event, which reaches the handlers only after
  // the created one has finished.
  Raise(window, "", Event::Resized, ref, {});
  return ref;
}

void FakeControls::CloseWindow(ComponentRef window) {
  if (!window.Valid()) ADD_FAILURE() << "CloseWindow of no window";
  auto it = m_windows.find(window.window);
  if (it == m_windows.end() || !it->second.open) return;
  it->second.open = false;
  // Records are marked, not erased: later use of an old reference is then reported as a gone
  // control, and the map never shrinks, which AddControl's numbering depends on.
  for (ComponentRef c : it->second.controls) m_controls[{c.window, c.unit}].destroyed = true;
}

bool FakeControls::Open(ComponentRef window) {
  auto it = m_windows.find(window.window);
  return it != m_windows.end() && it->second.open;
}

ComponentRef FakeControls::AddControl(ComponentRef near, const FakeControl& model) {
  // The unit comes from the number of records ever made, in all windows. With 12 records the first
  // copy gets 112 and the next 113; the 100 keeps copies clear of the units counted from 1 in
  // Build.
  const ComponentRef ref{near.window, static_cast<int>(m_controls.size()) + 100};
  m_controls[{ref.window, ref.unit}] = model;
  m_windows[near.window].controls.push_back(ref);
  return ref;
}

void FakeControls::Bind(const std::string& window, const std::string& control, Event event,
                        Handler handler) {
  CheckName(window, control, "Bind");
  auto& bound = m_bindings[std::make_tuple(window, control, event)];
  if (bound)
    ADD_FAILURE() << "a second Bind of " << window << "." << control << " event "
                  << static_cast<int>(event) << " replaces the first";
  bound = std::move(handler);
}

bool FakeControls::Bound(const std::string& window, const std::string& control, Event event) const {
  return m_bindings.count({window, control, event}) != 0;
}

// An event without a binding is simply ignored. Senders form a stack, so when a handler fires
// another event, Sender() names the inner one during that call and the outer one again afterwards.
void FakeControls::Raise(const std::string& window, const std::string& control, Event event,
                         ComponentRef sender, const EventArgs& args) {
  auto it = m_bindings.find({window, control, event});
  if (it == m_bindings.end()) return;
  const Handler handler = it->second;  // a handler may bind anew while it runs
  m_senders.push_back(sender);
  handler(args);
  m_senders.pop_back();
}

void FakeControls::Fire(ComponentRef sender, Event event, const EventArgs& args) {
  // Queued events leave consumed untouched; only the direct path below clears it before its
  // handler runs.
  if (Deferred(event)) {
    Post(sender, event, args);
    PumpOutsideEvents();
    return;
  }
  FakeControl& c = Live(sender, "an event");
  if (c.destroyed) return;
  consumed = false;
  Raise(c.window, sender.unit == 0 ? "" : c.name, event, sender, args);
}

void FakeControls::Post(ComponentRef sender, Event event, const EventArgs& args) {
  m_queue.push_back({sender, event, args});
}

void FakeControls::PostToOpenWindows(Event event, const EventArgs& args) {
  for (const auto& [id, w] : m_windows)
    if (w.open) Post({id, 0}, event, args);
}

void FakeControls::Pump() {
  while (!m_queue.empty()) {
    // Copied and removed before delivery, because the handler may post more events and so move the
    // queue's storage.
    const Posted next = m_queue.front();
    m_queue.erase(m_queue.begin());
    // A control gone before its turn raises nothing, as the adapter's idle callbacks find it gone.
    if (!Alive(next.sender)) continue;
    const FakeControl& c = m_controls.find({next.sender.window, next.sender.unit})->second;
    Raise(c.window, next.sender.unit == 0 ? "" : c.name, next.event, next.sender, next.args);
  }
}

void FakeControls::After(int ms, std::function<void()> step) {
  // A negative delay counts as zero.
  m_steps.push_back({m_now + std::max(0, ms), std::move(step)});
}

void FakeControls::PassTime(int ms) {
  const int until = m_now + ms;
  for (;;) {
    // Among steps due at the same time the first found wins, so they run in the order they were
    // added.
    auto next = std::min_element(m_steps.begin(), m_steps.end(),
                                 [](const Step& a, const Step& b) { return a.due < b.due; });
    if (next == m_steps.end() || next->due > until) break;
    // The clock stands at the step's own time while it runs, so delays it asks for count from
    // there. In PassTime(100) from 0, a step due at 30 that calls After(50) adds one due at 80,
    // which still runs in this call; After(80) would fall due at 110 and wait.
    m_now = next->due;
    const std::function<void()> step = std::move(next->step);
    // Erased before it runs, since the step may add others and invalidate the iterator.
    m_steps.erase(next);
    // An empty sender makes InEvent true, so deferred events fired by the step stay queued until a
    // later Pump.
    m_senders.push_back({});
    step();
    m_senders.pop_back();
  }
  m_now = until;
}

}  // namespace kivo::test
