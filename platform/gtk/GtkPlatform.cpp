// The port over gtkmm: windows from their descriptions, events by (window, control, event),
// and the services forwarded to their own files.
#include "platform/gtk/GtkPlatform.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <map>
#include <tuple>

#include "platform/Inspection.h"
#include "platform/gtk/Control.h"
#include "platform/gtk/Controls.h"
#include "platform/gtk/Convert.h"
#include "platform/gtk/Desktop.h"
#include "platform/gtk/Downloads.h"
#include "platform/gtk/Fullscreen.h"
#include "platform/gtk/Http.h"
#include "platform/gtk/HttpPreload.h"
#include "platform/gtk/IniFile.h"
#include "platform/gtk/KeyCodes.h"
#include "platform/gtk/MemoryPressure.h"
#include "platform/gtk/MessageBox.h"
#include "platform/gtk/PageZoom.h"
#include "platform/gtk/Printing.h"
#include "platform/gtk/ProcessProxy.h"
#include "platform/gtk/Resources.h"
#include "platform/gtk/Startup.h"
#include "platform/gtk/WebProfile.h"
#include "platform/gtk/WindowBuilder.h"

namespace kivo {

namespace {

using gtk::Control;
using gtk::WindowInstance;

class GtkPlatform final : public Windows,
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
                          public Platform,
                          public sigc::trackable {
 public:
  explicit GtkPlatform(std::vector<std::string> arguments)
      : Platform(Roles{*this, *this, *this, *this, *this, *this, *this, *this, *this, *this, *this,
                       *this}),
        m_arguments(std::move(arguments)),
        m_downloads(
            std::make_unique<gtk::DownloadService>([this](int id) { DownloadChanged(id); })) {}
  ~GtkPlatform() override {
    m_windows.clear();
    m_downloads.reset();
  }

  // Names are program texts like any other; the descriptions spell them in UTF-8.
  void Bind(const std::string& window, const std::string& control, Event event,
            Handler handler) override {
    m_bindings[{gtk::ToUtf8(window), gtk::ToUtf8(control), event}] = std::move(handler);
  }
  int Run(const std::string& startWindow) override;
  void OpenModal(const std::string& window) override;
  void CloseWindow(ComponentRef window) override;
  ComponentRef Find(const std::string& window, const std::string& control) override;
  ComponentRef Sender() override { return m_senders.empty() ? ComponentRef{} : m_senders.back(); }
  void Maximize(ComponentRef window) override {
    if (auto* w = Instance(window.window)) w->window->maximize();
  }

  int GetInt(ComponentRef control, Prop prop) override {
    WindowInstance* w = nullptr;
    Control* c = Resolve(control, &w);
    return c ? gtk::GetProp(*w, *c, prop) : 0;
  }
  void SetInt(ComponentRef control, Prop prop, int value) override {
    WindowInstance* w = nullptr;
    if (Control* c = Resolve(control, &w)) gtk::SetProp(*w, *c, prop, value);
  }
  std::string GetText(ComponentRef control) override {
    WindowInstance* w = nullptr;
    Control* c = Resolve(control, &w);
    return c ? gtk::GetControlText(*w, *c) : std::string();
  }
  void SetText(ComponentRef control, const std::string& text) override {
    WindowInstance* w = nullptr;
    if (Control* c = Resolve(control, &w)) gtk::SetControlText(*w, *c, text);
  }
  void Focus(ComponentRef control) override;
  void Raise(ComponentRef control) override;

  std::string Address(ComponentRef box) override {
    auto* b = Box(box);
    return b ? gtk::FromUtf8(b->Address()) : std::string();
  }
  void SetAddress(ComponentRef box, const std::string& address) override {
    if (auto* b = Box(box)) b->Load(gtk::ToUtf8(address));
  }
  std::string Title(ComponentRef box) override {
    auto* b = Box(box);
    return b ? gtk::FromUtf8(b->Title()) : std::string();
  }
  std::string StatusText(ComponentRef box) override {
    auto* b = Box(box);
    return b ? gtk::FromUtf8(b->StatusText()) : std::string();
  }
  LoadState Loading(ComponentRef box) override {
    auto* b = Box(box);
    if (!b) return {};
    LoadState state = b->Loading();
    state.failure = gtk::FromUtf8(state.failure);
    return state;
  }
  bool ShowsDialog(ComponentRef box) override {
    auto* b = Box(box);
    return b && b->ShowsDialog();
  }
  void Act(ComponentRef box, BrowseAction action) override;
  void OpenFindBar(ComponentRef box) override;
  bool FindBarShown(ComponentRef box) override {
    WindowInstance* w = nullptr;
    Control* c = Resolve(box, &w);
    return c && c->box && w->findBar && w->findBar->ShownFor(c->box->Widget());
  }
  std::string FindText(ComponentRef box) override {
    auto* b = Box(box);
    return b ? gtk::FromUtf8(gtk::FindBar::Text(b->Widget())) : std::string();
  }
  void FindAgain(ComponentRef box, bool backwards) override {
    WindowInstance* w = nullptr;
    Control* c = Resolve(box, &w);
    if (c && c->box && w->findBar) w->findBar->Again(c->box->Widget(), backwards);
  }
  ComponentRef CloneBrowseBox(ComponentRef templateBox) override;
  void Destroy(ComponentRef control) override;

  void InsertTab(ComponentRef tabs, int index, const std::string& caption, int image) override {
    if (auto* s = Strip(tabs)) s->Insert(index, caption, "", image);
  }
  void RemoveTab(ComponentRef tabs, int index) override {
    if (auto* s = Strip(tabs)) s->Remove(index);
  }
  int TabCount(ComponentRef tabs) override {
    auto* s = Strip(tabs);
    return s ? s->Count() : 0;
  }
  int CurrentTab(ComponentRef tabs) override {
    auto* s = Strip(tabs);
    return s ? s->Current() : -1;
  }
  void SetCurrentTab(ComponentRef tabs, int index) override {
    if (auto* s = Strip(tabs)) s->SetCurrent(index);
  }
  std::string TabCaption(ComponentRef tabs, int index) override {
    auto* s = Strip(tabs);
    return s ? s->Caption(index) : std::string();
  }
  void SetTabCaption(ComponentRef tabs, int index, const std::string& caption) override {
    if (auto* s = Strip(tabs)) s->SetCaption(index, caption);
  }
  std::string TabTooltip(ComponentRef tabs, int index) override {
    auto* s = Strip(tabs);
    return s ? s->Tooltip(index) : std::string();
  }
  void SetTabTooltip(ComponentRef tabs, int index, const std::string& tooltip) override {
    if (auto* s = Strip(tabs)) s->SetTooltip(index, tooltip);
  }
  int TabImage(ComponentRef tabs, int index) override {
    auto* s = Strip(tabs);
    return s ? s->Image(index) : -1;
  }
  void SetTabImage(ComponentRef tabs, int index, int image) override {
    if (auto* s = Strip(tabs)) s->SetImage(index, image);
  }
  int CurrentTabLeft(ComponentRef tabs) override {
    auto* s = Strip(tabs);
    return s ? s->CurrentLeft() : 0;
  }
  int AppendTabImage(ComponentRef tabs, const std::string& bytes) override {
    auto* s = Strip(tabs);
    return s ? s->AppendImage(bytes) : 0;
  }
  void SetStatusText(ComponentRef statusBar, int part, const std::string& text) override {
    Control* c = Resolve(statusBar);
    if (!c || c->kind != ControlKind::Status || part != 0) return;
    c->text = text;
    c->label->set_text(gtk::ToUtf8(text));
  }

  std::string IniRead(const std::string& path, const std::string& section,
                      const std::string& key) override {
    return gtk::IniRead(gtk::ToUtf8(path), section, key);
  }
  bool IniWrite(const std::string& path, const std::string& section, const std::string& key,
                const std::string& value) override {
    return gtk::IniWrite(gtk::ToUtf8(path), section, key, value);
  }
  std::string HttpGet(const std::string& address) override {
    return gtk::HttpGet(gtk::ToUtf8(address), gtk::CurrentProxy());
  }
  void SetProcessProxy(const std::string& proxyList) override {
    gtk::SetProcessProxy(gtk::ToUtf8(proxyList));
  }
  void ClearBrowsingData(std::function<void(bool)> done) override {
    gtk::ClearWebProfile(std::move(done));
  }
  void MessageBox(const std::string& text) override;
  bool Confirm(const std::string& text) override;
  void OpenInDefaultBrowser(const std::string& address) override {
    gtk::OpenInDefaultBrowser(gtk::ToUtf8(address));
  }
  std::vector<std::string> Arguments() override { return m_arguments; }

  std::vector<Download> DownloadList() override {
    std::vector<Download> list = m_downloads->List();
    for (Download& d : list) {
      d.name = gtk::FromUtf8(d.name);
      d.folder = gtk::FromUtf8(d.folder);
    }
    return list;
  }
  void CancelDownload(int id) override { m_downloads->Cancel(id); }
  void OpenDownload(int id) override { m_downloads->Open(id); }
  void OpenDownloadFolder(int id) override { m_downloads->OpenFolder(id); }
  void SetRows(ComponentRef list, const std::vector<ListRow>& newRows) override {
    Control* c = Resolve(list);
    if (!c || !c->rows) return;
    std::vector<ListRow> utf8 = newRows;
    for (ListRow& row : utf8) {
      for (std::string& line : row.lines) line = gtk::ToUtf8(line);
      for (std::string& caption : row.buttons) caption = gtk::ToUtf8(caption);
    }
    c->rows->SetRows(utf8);
  }
  std::string RunDirectory() override { return gtk::FromUtf8(gtk::RunDirectory()); }
  void PrintError(const std::string& line) override { std::cerr << gtk::ToUtf8(line) << std::endl; }
  std::string LocalFileAddress(const std::string& path) override {
    return gtk::FromUtf8(gtk::LocalFileAddress(gtk::ToUtf8(path)));
  }

  int Zoom(ComponentRef box) override {
    auto* b = Box(box);
    return b ? gtk::ZoomPercent(b->View()) : 100;
  }
  void SetZoom(ComponentRef box, int percent) override {
    if (auto* b = Box(box)) gtk::SetZoomPercent(b->View(), percent);
  }
  void Print(ComponentRef box) override {
    WindowInstance* w = nullptr;
    Control* c = Resolve(box, &w);
    if (c && c->box) gtk::PrintWithDialog(c->box->View(), w->window->gobj());
  }
  FullscreenMode Fullscreen(ComponentRef window) override {
    auto* w = Instance(window.window);
    return w ? w->fullscreen : FullscreenMode::Off;
  }
  void SetFullscreen(ComponentRef window, bool on) override {
    if (auto* w = Instance(window.window)) gtk::SetFullscreen(*w, on);
  }
  void ConsumeInput() override { m_consumed = true; }
  void After(int ms, std::function<void()> step) override;
  bool PlayingAudio(ComponentRef box) override {
    auto* b = Box(box);
    return b && b->PlayingAudio();
  }
  bool GuardsLeaving(ComponentRef box) override {
    auto* b = Box(box);
    return b && b->GuardsLeaving();
  }
  bool Sleep(ComponentRef box) override {
    auto* b = Box(box);
    return b && b->Sleep();
  }
  bool Asleep(ComponentRef box) override {
    auto* b = Box(box);
    return b && b->Asleep();
  }
  void Wake(ComponentRef box) override {
    if (auto* b = Box(box)) b->Wake();
  }
  long long NowMs() override { return g_get_monotonic_time() / 1000; }
  long long AwakeAfterShownMs() override;

 private:
  WindowInstance* Open(const std::string& name, Gtk::Window* owner);
  // endsRun: the start window, whose close ends the run.
  void RunUntilClosed(WindowInstance& w, bool endsRun = false);
  void Discard(int id);
  WindowInstance* Instance(int id) {
    for (auto& w : m_windows)
      if (w->id == id) return w.get();
    return nullptr;
  }
  Control* Resolve(ComponentRef ref, WindowInstance** window = nullptr) {
    WindowInstance* w = Instance(ref.window);
    if (window) *window = w;
    return w ? w->Unit(ref.unit) : nullptr;
  }
  gtk::BrowseBox* Box(ComponentRef ref) {
    Control* c = Resolve(ref);
    return c ? c->box.get() : nullptr;
  }
  gtk::TabStrip* Strip(ComponentRef ref) {
    Control* c = Resolve(ref);
    return c ? c->strip.get() : nullptr;
  }
  // Answers whether the handler consumed the input event.
  bool Deliver(int window, int unit, Event event, EventArgs args);
  void RunStep(int id);
  struct Where {
    GtkPlatform* platform;
    int window;
  };
  static void ExtraButton(GtkGestureMultiPress* press, gint, gdouble, gdouble, gpointer where);
  static void ForgetWhere(gpointer where, GClosure*) { delete static_cast<Where*>(where); }
  // Every open window hears of it, outside WebKit's own signal.
  void DownloadChanged(int id) {
    EventArgs args;
    args.index = id;
    for (auto& w : m_windows)
      if (!w->closed)
        Glib::signal_idle().connect_once(sigc::hide_return(sigc::bind(
            sigc::mem_fun(*this, &GtkPlatform::Deliver), w->id, 0, Event::DownloadChanged, args)));
  }
  Gtk::Window* Newest();  // the newest window on screen: the one the user is in
  void ClearGraveyard() { m_graveyard.clear(); }

  std::vector<std::string> m_arguments;
  std::map<std::tuple<std::string, std::string, Event>, Handler> m_bindings;
  std::vector<std::unique_ptr<WindowInstance>> m_windows;  // in opening order
  std::vector<ComponentRef> m_senders;  // handlers may open windows that raise events too
  std::vector<std::unique_ptr<Control>> m_graveyard;  // destroyed, freed once GTK lets go
  int m_nextId = 1;
  bool m_consumed = false;                       // the running handler used its input
  std::map<int, std::function<void()>> m_steps;  // After's, by id
  int m_nextStep = 1;
  int m_startWindow = 0;  // the window Run opened: the one that hears of memory pressure
  gtk::MemoryPressure m_pressure{[this] { Deliver(m_startWindow, 0, Event::MemoryPressure, {}); }};
  std::unique_ptr<gtk::DownloadService> m_downloads;  // goes after the windows
  gtk::HttpPreload m_httpPreload;  // last: its thread is joined once the windows are gone
};

bool GtkPlatform::Deliver(int window, int unit, Event event, EventArgs args) {
  WindowInstance* w = Instance(window);
  Control* c = w ? w->Unit(unit) : nullptr;
  if (!c) return false;
  auto it = m_bindings.find({w->name, unit == 0 ? std::string() : c->name, event});
  if (it == m_bindings.end()) return false;
  const Handler handler = it->second;  // a handler may bind anew while it runs
  m_senders.push_back({window, unit});
  // A handler may run a loop (a modal window) in which other input is handled.
  const bool outer = m_consumed;
  m_consumed = false;
  // Nothing may unwind into GTK's C callbacks.
  try {
    handler(args);
  } catch (const std::exception& e) {
    std::cerr << "kivo: handler of " << w->name << "." << c->name << ": " << e.what() << '\n';
  } catch (...) {
    std::cerr << "kivo: handler of " << w->name << "." << c->name << " failed\n";
  }
  m_senders.pop_back();
  const bool consumed = m_consumed;
  m_consumed = outer;
  return consumed;
}

void GtkPlatform::ExtraButton(GtkGestureMultiPress* press, gint, gdouble, gdouble, gpointer data) {
  GtkGesture* gesture = GTK_GESTURE(press);
  const guint button = gtk_gesture_single_get_current_button(GTK_GESTURE_SINGLE(press));
  bool consumed = false;
  if (button == 8 || button == 9) {
    EventArgs args;
    args.index = static_cast<int>(button);
    GdkModifierType state{};
    if (const GdkEvent* e = gtk_gesture_get_last_event(gesture, nullptr))
      gdk_event_get_state(e, &state);
    args.modifiers = gtk::Modifiers(state);
    auto* where = static_cast<Where*>(data);
    consumed = where->platform->Deliver(where->window, 0, Event::ButtonPressed, args);
  }
  // Claimed, the press reaches no control; denied, everything goes on as without us.
  gtk_gesture_set_state(gesture, consumed ? GTK_EVENT_SEQUENCE_CLAIMED : GTK_EVENT_SEQUENCE_DENIED);
}

void GtkPlatform::After(int ms, std::function<void()> step) {
  const int id = m_nextStep++;
  m_steps[id] = std::move(step);
  // Tracked: a step still waiting when the platform goes never runs.
  Glib::signal_timeout().connect_once(sigc::bind(sigc::mem_fun(*this, &GtkPlatform::RunStep), id),
                                      static_cast<unsigned>(std::max(0, ms)));
}

void GtkPlatform::RunStep(int id) {
  auto it = m_steps.find(id);
  if (it == m_steps.end()) return;
  const std::function<void()> step = std::move(it->second);
  m_steps.erase(it);
  try {
    step();
  } catch (const std::exception& e) {
    std::cerr << "kivo: a later step: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "kivo: a later step failed\n";
  }
}

WindowInstance* GtkPlatform::Open(const std::string& name, Gtk::Window* owner) {
  WindowDesc desc;
  if (!gtk::LoadDescription(name, desc)) return nullptr;
  const int id = m_nextId++;
  auto raise = [this, id](int unit, Event event, const EventArgs& args, bool later) {
    if (!later) return Deliver(id, unit, event, args);
    Glib::signal_idle().connect_once(sigc::hide_return(
        sigc::bind(sigc::mem_fun(*this, &GtkPlatform::Deliver), id, unit, event, args)));
    return false;
  };
  m_windows.push_back(gtk::BuildWindow(desc, id, owner, raise));
  WindowInstance& w = *m_windows.back();
  w.window->signal_delete_event().connect([this, id, name = w.name](GdkEventAny*) {
    // A handler bound to the request decides; it closes the window itself when it agrees.
    if (m_bindings.count({name, std::string(), Event::CloseAsked}))
      Deliver(id, 0, Event::CloseAsked, {});
    else
      CloseWindow({id, 0});
    return true;  // closing is ours: the window is destroyed once its loop has ended
  });
  // Every key pressed in the window, before the control with the focus (the page included)
  // sees it, so window-wide shortcuts work wherever the focus is.
  w.window->add_events(Gdk::KEY_PRESS_MASK);
  w.window->signal_key_press_event().connect(
      [this, id](GdkEventKey* key) {
        EventArgs args;
        args.keyCode = gtk::VirtualKey(key);
        args.modifiers = gtk::Modifiers(key->state);
        return Deliver(id, 0, Event::KeyPressed, args);  // a used key goes no further
      },
      false);
  // The mouse's back and forward buttons, wherever the pointer is: before the control under
  // it (the page would take them) sees them.
  GtkGesture* press = gtk_gesture_multi_press_new(GTK_WIDGET(w.window->gobj()));
  gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(press), 0);  // every button
  gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(press), GTK_PHASE_CAPTURE);
  g_signal_connect_data(press, "pressed", G_CALLBACK(&GtkPlatform::ExtraButton),
                        new Where{this, id}, &GtkPlatform::ForgetWhere, GConnectFlags(0));
  g_object_set_data_full(G_OBJECT(w.window->gobj()), "kivo-extra-buttons", press, g_object_unref);
  w.window->signal_window_state_event().connect(
      [this, id](GdkEventWindowState* state) {
        const bool left = (state->changed_mask & GDK_WINDOW_STATE_FULLSCREEN) &&
                          !(state->new_window_state & GDK_WINDOW_STATE_FULLSCREEN);
        if (WindowInstance* win = Instance(id); win && left) gtk::WindowLeftFullscreen(*win);
        return false;
      },
      false);
  w.client->onAllocate = [this, id](int width, int height) {
    WindowInstance* win = Instance(id);
    if (!win || (width == win->clientW && height == win->clientH)) return;
    win->clientW = width;
    win->clientH = height;
    gtk::Layout(*win);
    Deliver(id, 0, Event::Resized, {});
  };
  return &w;
}

void GtkPlatform::RunUntilClosed(WindowInstance& w, bool endsRun) {
  const int id = w.id;
  Deliver(id, 0, Event::Created, {});
  WindowInstance* still = Instance(id);
  if (still && !still->closed) {
    still->loop = Glib::MainLoop::create();
    still->window->show();
    // Off the GUI thread and after start-up: the first site icon then finds HTTP ready.
    m_httpPreload.StartAfter(500);
    if (id == m_startWindow) m_pressure.Start();
    still->loop->run();
  }
  // Downloads still running end with the run and leave nothing behind; WebKit must hear the
  // last of them while the window's views still exist.
  if (endsRun) m_downloads->Settle();
  Discard(id);
}

int GtkPlatform::Run(const std::string& startWindow) {
  WindowInstance* w = Open(gtk::ToUtf8(startWindow), nullptr);
  if (!w) return 1;
  m_startWindow = w->id;
  RunUntilClosed(*w, true);
  return 0;
}

void GtkPlatform::OpenModal(const std::string& window) {
  Gtk::Window* owner = nullptr;
  for (auto& w : m_windows)
    if (!w->closed) {
      owner = w->window.get();
      break;
    }
  if (WindowInstance* w = Open(gtk::ToUtf8(window), owner)) RunUntilClosed(*w);
}

void GtkPlatform::CloseWindow(ComponentRef window) {
  if (window.unit != 0) return Destroy(window);
  WindowInstance* w = Instance(window.window);
  if (!w || w->closed) return;
  w->closed = true;
  w->window->hide();
  if (w->loop) w->loop->quit();
}

void GtkPlatform::Discard(int id) {
  for (auto it = m_windows.begin(); it != m_windows.end(); ++it)
    if ((*it)->id == id) {
      auto gone = std::move(*it);
      m_windows.erase(it);
      gone.reset();
      return;
    }
}

ComponentRef GtkPlatform::Find(const std::string& window, const std::string& control) {
  const std::string windowName = gtk::ToUtf8(window);
  for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
    WindowInstance& w = **it;
    if (w.closed || w.name != windowName) continue;
    if (control.empty()) return {w.id, 0};
    if (Control* c = w.Named(gtk::ToUtf8(control))) return {w.id, c->unit};
    return {};
  }
  return {};
}

void GtkPlatform::Focus(ComponentRef control) {
  WindowInstance* w = nullptr;
  Control* c = Resolve(control, &w);
  if (!c) return;
  if (c->unit == 0)
    w->window->present();
  else if (c->box)
    c->box->Widget().grab_focus();
  else if (c->entry)
    c->entry->grab_focus();
  else if (c->widget)
    c->widget->grab_focus();
}

void GtkPlatform::Raise(ComponentRef control) {
  WindowInstance* w = nullptr;
  Control* c = Resolve(control, &w);
  if (!c) return;
  if (c->unit == 0)
    w->window->present();
  else if (c->box) {
    // A page's own full screen belongs to that page: another page in front ends it.
    if (w->fullscreen == FullscreenMode::Page && w->fullscreenPage != c->box->Widget().gobj())
      gtk::SetFullscreen(*w, false);
    w->browseStack->set_visible_child(c->box->Widget());
  } else if (c->widget)
    w->client->RaiseChild(*c->widget);
}

void GtkPlatform::OpenFindBar(ComponentRef box) {
  WindowInstance* w = nullptr;
  Control* c = Resolve(box, &w);
  if (!c || !c->box || !w->browseStack) return;
  if (!w->findBar)
    w->findBar = std::make_unique<gtk::FindBar>(*w->client, *w->browseStack, w->stackRect);
  w->findBar->Open(c->box->Widget());
}

void GtkPlatform::Act(ComponentRef box, BrowseAction action) {
  gtk::BrowseBox* b = Box(box);
  if (!b) return;
  switch (action) {
    case BrowseAction::Back: b->Back(); break;
    case BrowseAction::Forward: b->Forward(); break;
    case BrowseAction::Reload: b->Reload(); break;
    case BrowseAction::Stop: b->Stop(); break;
    case BrowseAction::ReloadBypassingCache: b->ReloadBypassingCache(); break;
  }
}

ComponentRef GtkPlatform::CloneBrowseBox(ComponentRef templateBox) {
  WindowInstance* w = nullptr;
  Control* c = Resolve(templateBox, &w);
  if (!c || !c->box) return {};
  Control& copy = gtk::AddBrowseBox(*w, c->name);
  return {w->id, copy.unit};
}

void GtkPlatform::Destroy(ComponentRef control) {
  WindowInstance* w = nullptr;
  Control* c = Resolve(control, &w);
  if (!c) return;
  if (c->unit == 0) return CloseWindow(control);
  if (c->box)
    w->browseStack->remove(c->box->Widget());
  else if (c->widget)
    w->client->Forget(*c->widget);
  else if (c->item)
    delete c->item;  // managed: destroying takes it out of its menu
  // The control may be the very one whose event is running: free it once GTK lets go.
  if (m_graveyard.empty())
    Glib::signal_idle().connect_once(sigc::mem_fun(*this, &GtkPlatform::ClearGraveyard));
  m_graveyard.push_back(std::move(w->units[static_cast<size_t>(c->unit)]));
}

Gtk::Window* GtkPlatform::Newest() {
  for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
    if (!(*it)->closed && (*it)->window->get_visible()) return (*it)->window.get();
  return nullptr;
}

long long GtkPlatform::AwakeAfterShownMs() {
  // A developer's aid for trying sleeping tabs without waiting minutes.
  if (const char* ms = std::getenv("KIVO_TAB_AWAKE_MS"); ms && *ms) return std::atoll(ms);
  return 5 * 60 * 1000;
}

void GtkPlatform::MessageBox(const std::string& text) {
  gtk::ShowMessageBox(Newest(), gtk::ToUtf8(text));
}

bool GtkPlatform::Confirm(const std::string& text) {
  return gtk::AskMessageBox(Newest(), gtk::ToUtf8(text));
}

}  // namespace

std::unique_ptr<Platform> MakeGtkPlatform(int argc, char** argv) {
  return std::make_unique<GtkPlatform>(gtk::StartToolkit(argc, argv));
}

}  // namespace kivo
