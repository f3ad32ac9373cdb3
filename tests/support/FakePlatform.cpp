// The in-memory double of the port.
#include "tests/support/FakePlatform.h"

#include <iconv.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/WindowDescription.h"

namespace kivo::test {

std::string Gb(const std::string& utf8) {
  iconv_t cd = iconv_open("GB18030", "UTF-8");
  std::string out(utf8.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* o = out.data();
  size_t outLeft = out.size();
  iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

FakePlatform::FakePlatform() { m_nowhere.destroyed = true; }

FakeControl& FakePlatform::Control(ComponentRef ref) {
  auto it = m_controls.find({ref.window, ref.unit});
  if (it == m_controls.end() || it->second.destroyed) return m_nowhere;
  return it->second;
}

std::string FakePlatform::NameOf(ComponentRef ref) {
  FakeControl& c = Control(ref);
  if (c.destroyed) return "?";
  const ComponentRef original = Find(c.window, c.name);
  return original == ref ? c.name : c.name + "#" + std::to_string(ref.unit);
}

ComponentRef FakePlatform::Build(const std::string& window) {
  std::ifstream in(std::string(KIVO_SOURCE_DIR) + "/resources/windows/" + window + ".desc");
  std::stringstream text;
  text << in.rdbuf();
  WindowDesc desc;
  std::string error;
  if (!ParseWindowDescription(text.str(), desc, error))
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
  auto [from, to] = m_bindings.equal_range({window, control, event});
  std::vector<Handler> handlers;
  for (auto it = from; it != to; ++it) handlers.push_back(it->second);
  m_senders.push_back(sender);
  for (Handler& h : handlers) h(args);
  m_senders.pop_back();
}

void FakePlatform::Fire(ComponentRef sender, Event event, const EventArgs& args) {
  FakeControl& c = Control(sender);
  if (c.destroyed) throw std::logic_error("event from a destroyed control");
  Raise(c.window, sender.unit == 0 ? "" : c.name, event, sender, args);
}

void FakePlatform::ChooseTab(int index) {
  const ComponentRef strip = MainRef("高级选择夹1");
  Control(strip).current = index;
  EventArgs args;
  args.index = index;
  Fire(strip, Event::TabChosen, args);
  Fire(strip, Event::TabsChanged);
}

void FakePlatform::PageLoaded(ComponentRef box, const std::string& address,
                              const std::string& title) {
  Control(box).address = address;
  Control(box).title = title;
  Fire(box, Event::TitleChanged);
}

void FakePlatform::Bind(const std::string& window, const std::string& control, Event event,
                        Handler handler) {
  m_bindings.emplace(std::make_tuple(window, control, event), std::move(handler));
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
  auto it = m_windows.find(window.window);
  if (it == m_windows.end() || !it->second.open) return;
  it->second.open = false;
  for (ComponentRef c : it->second.controls) m_controls[{c.window, c.unit}].destroyed = true;
}

ComponentRef FakePlatform::Find(const std::string& window, const std::string& control) {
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

ComponentRef FakePlatform::Sender() { return m_senders.empty() ? ComponentRef{} : m_senders.back(); }

void FakePlatform::Maximize(ComponentRef window) {
  maximized = true;
  log.push_back("Maximize");
}

int FakePlatform::GetInt(ComponentRef control, Prop prop) {
  FakeControl& c = Control(control);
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
  FakeControl& c = Control(control);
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

std::string FakePlatform::GetText(ComponentRef control) { return Control(control).text; }

void FakePlatform::SetText(ComponentRef control, const std::string& text) {
  FakeControl& c = Control(control);
  c.text = text;
  c.selLength = 0;  // a new text has no selection
}

void FakePlatform::Focus(ComponentRef control) {
  if (focused.Valid() && !(focused == control)) {
    const ComponentRef previous = focused;
    focused = control;
    if (!Control(previous).destroyed) Fire(previous, Event::FocusLost);
  }
  focused = control;
  log.push_back("Focus " + NameOf(control));
}

void FakePlatform::Raise(ComponentRef control) {
  raised = control;
  log.push_back("Raise " + NameOf(control));
}

std::string FakePlatform::Address(ComponentRef box) { return Control(box).address; }

void FakePlatform::SetAddress(ComponentRef box, const std::string& address) {
  log.push_back("SetAddress " + NameOf(box) + " " + address);
  if (!address.empty()) Control(box).address = address;  // the empty address does nothing
}

std::string FakePlatform::Title(ComponentRef box) { return Control(box).title; }
std::string FakePlatform::StatusText(ComponentRef box) { return Control(box).statusText; }

void FakePlatform::Act(ComponentRef box, BrowseAction action) {
  static const char* names[] = {"Back", "Forward", "Reload", "Stop"};
  log.push_back(std::string(names[static_cast<int>(action)]) + " " + NameOf(box));
}

ComponentRef FakePlatform::CloneBrowseBox(ComponentRef templateBox) {
  FakeControl copy = Control(templateBox);
  copy.address.clear();
  copy.title.clear();
  copy.statusText.clear();
  Window& w = m_windows[templateBox.window];
  const ComponentRef ref{templateBox.window, static_cast<int>(m_controls.size()) + 100};
  m_controls[{ref.window, ref.unit}] = copy;
  w.controls.push_back(ref);
  log.push_back("Clone " + NameOf(ref));
  return ref;
}

void FakePlatform::Destroy(ComponentRef control) {
  log.push_back("Destroy " + NameOf(control));
  Control(control).destroyed = true;
}

FakeTab& FakePlatform::TabAt(ComponentRef tabs, int index) {
  static FakeTab nowhere;
  FakeControl& c = Control(tabs);
  if (index < 0 || index >= static_cast<int>(c.tabs.size())) return nowhere = {};
  return c.tabs[static_cast<size_t>(index)];
}

void FakePlatform::InsertTab(ComponentRef tabs, int index, const std::string& caption, int image) {
  FakeControl& c = Control(tabs);
  index = std::min(std::max(index, 0), static_cast<int>(c.tabs.size()));
  c.tabs.insert(c.tabs.begin() + index, FakeTab{caption, "", image});
  if (index <= c.current && c.tabs.size() > 1) ++c.current;  // the current tab stays current
  Fire(tabs, Event::TabsChanged);
}

void FakePlatform::RemoveTab(ComponentRef tabs, int index) {
  FakeControl& c = Control(tabs);
  if (index < 0 || index >= static_cast<int>(c.tabs.size())) return;
  c.tabs.erase(c.tabs.begin() + index);
  if (c.current >= static_cast<int>(c.tabs.size())) c.current = static_cast<int>(c.tabs.size()) - 1;
  Fire(tabs, Event::TabsChanged);
}

int FakePlatform::TabCount(ComponentRef tabs) { return static_cast<int>(Control(tabs).tabs.size()); }
int FakePlatform::CurrentTab(ComponentRef tabs) { return Control(tabs).current; }

void FakePlatform::SetCurrentTab(ComponentRef tabs, int index) {
  FakeControl& c = Control(tabs);
  if (index < 0 || index >= static_cast<int>(c.tabs.size())) return;
  c.current = index;
  Fire(tabs, Event::TabsChanged);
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
int FakePlatform::TabImage(ComponentRef tabs, int index) { return TabAt(tabs, index).image; }
void FakePlatform::SetTabImage(ComponentRef tabs, int index, int image) {
  TabAt(tabs, index).image = image;
}

int FakePlatform::AppendTabImage(ComponentRef tabs, const std::string& bytes) {
  // Stands for the real decoder: PNG and ICO signatures decode, anything else does not.
  const bool image = bytes.rfind("\x89PNG", 0) == 0 || bytes.rfind(std::string("\0\0\1\0", 4), 0) == 0;
  if (!image) return 0;
  return Control(tabs).images++;
}

void FakePlatform::SetStatusText(ComponentRef statusBar, int part, const std::string& text) {
  if (part == 0) Control(statusBar).text = text;
}

std::string FakePlatform::IniRead(const std::string& path, const std::string& section,
                                  const std::string& key) {
  auto it = ini.find({path, section, key});
  return it == ini.end() ? std::string() : it->second;
}

bool FakePlatform::IniWrite(const std::string& path, const std::string& section,
                            const std::string& key, const std::string& value) {
  log.push_back(std::string(failIniWrites ? "IniWrite failed " : "IniWrite ") + key + "=" + value);
  if (failIniWrites) return false;
  ini[{path, section, key}] = value;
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

void FakePlatform::OpenInDefaultBrowser(const std::string& address) { opened.push_back(address); }
std::vector<std::string> FakePlatform::Arguments() { return arguments; }
std::string FakePlatform::RunDirectory() { return runDirectory; }
void FakePlatform::PrintError(const std::string& line) { errors.push_back(line); }

}  // namespace kivo::test
