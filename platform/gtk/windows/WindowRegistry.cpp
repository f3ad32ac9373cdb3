// Windows from their descriptions, their loops, and events by (window, control, event).
#include "platform/gtk/windows/WindowRegistry.h"

#include <exception>
#include <iostream>

#include "platform/gtk/widgets/KeyCodes.h"
#include "platform/gtk/widgets/Resources.h"
#include "platform/gtk/windows/Controls.h"
#include "platform/gtk/windows/Fullscreen.h"
#include "platform/gtk/windows/PageArea.h"
#include "platform/gtk/windows/WindowBuilder.h"

namespace kivo::gtk {

void WindowRegistry::Bind(const std::string& window, const std::string& control, Event event,
                          Handler handler) {
  m_bindings[{window, control, event}] = std::move(handler);
}

WindowInstance* WindowRegistry::Instance(int id) {
  for (auto& w : m_windows)
    if (w->id == id) return w.get();
  return nullptr;
}

Control* WindowRegistry::Resolve(ComponentRef ref, WindowInstance** window) {
  WindowInstance* w = Instance(ref.window);
  if (window) *window = w;
  return w ? w->Unit(ref.unit) : nullptr;
}

BrowseBox* WindowRegistry::Box(ComponentRef ref) {
  Control* c = Resolve(ref);
  return c ? c->box.get() : nullptr;
}

TabStrip* WindowRegistry::Strip(ComponentRef ref) {
  Control* c = Resolve(ref);
  return c ? c->strip.get() : nullptr;
}

bool WindowRegistry::Deliver(int window, int unit, Event event, EventArgs args) {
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

void WindowRegistry::DeliverLater(int window, int unit, Event event, const EventArgs& args) {
  // Tracked: an event still waiting when the registry goes is never delivered.
  Glib::signal_idle().connect_once(sigc::hide_return(
      sigc::bind(sigc::mem_fun(*this, &WindowRegistry::Deliver), window, unit, event, args)));
}

void WindowRegistry::DeliverToEveryWindow(Event event, const EventArgs& args) {
  for (auto& w : m_windows)
    if (!w->closed) DeliverLater(w->id, 0, event, args);
}

void WindowRegistry::ExtraButton(GtkGestureMultiPress* press, gint, gdouble, gdouble,
                                 gpointer data) {
  GtkGesture* gesture = GTK_GESTURE(press);
  const guint button = gtk_gesture_single_get_current_button(GTK_GESTURE_SINGLE(press));
  bool consumed = false;
  if (button == 8 || button == 9) {
    EventArgs args;
    args.index = static_cast<int>(button);
    GdkModifierType state{};
    if (const GdkEvent* e = gtk_gesture_get_last_event(gesture, nullptr))
      gdk_event_get_state(e, &state);
    args.modifiers = Modifiers(state);
    auto* where = static_cast<Where*>(data);
    consumed = where->registry->Deliver(where->window, 0, Event::ButtonPressed, args);
  }
  // Claimed, the press reaches no control; denied, everything goes on as without us.
  gtk_gesture_set_state(gesture, consumed ? GTK_EVENT_SEQUENCE_CLAIMED : GTK_EVENT_SEQUENCE_DENIED);
}

WindowInstance* WindowRegistry::Open(const std::string& name, Gtk::Window* owner) {
  WindowDesc desc;
  if (!LoadDescription(name, desc)) return nullptr;
  const int id = m_nextId++;
  auto raise = [this, id](int unit, Event event, const EventArgs& args, bool later) {
    if (!later) return Deliver(id, unit, event, args);
    DeliverLater(id, unit, event, args);
    return false;
  };
  m_windows.push_back(BuildWindow(desc, id, owner, raise));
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
  // sees it, so window-wide shortcuts work wherever the focus is; a key for a page says so.
  w.window->add_events(Gdk::KEY_PRESS_MASK);
  w.window->signal_key_press_event().connect(
      [this, id](GdkEventKey* key) {
        WindowInstance* win = Instance(id);
        EventArgs args;
        args.keyCode = VirtualKey(key);
        args.modifiers = Modifiers(key->state);
        args.toPage = win && PageHasKeyFirst(*win, *key);
        return Deliver(id, 0, Event::KeyPressed, args);  // a used key goes no further
      },
      false);
  // The mouse's back and forward buttons, wherever the pointer is: before the control under
  // it (the page would take them) sees them.
  GtkGesture* press = gtk_gesture_multi_press_new(GTK_WIDGET(w.window->gobj()));
  gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(press), 0);  // every button
  gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(press), GTK_PHASE_CAPTURE);
  g_signal_connect_data(press, "pressed", G_CALLBACK(&WindowRegistry::ExtraButton),
                        new Where{this, id}, &WindowRegistry::ForgetWhere, GConnectFlags(0));
  g_object_set_data_full(G_OBJECT(w.window->gobj()), "kivo-extra-buttons", press, g_object_unref);
  w.window->signal_window_state_event().connect(
      [this, id](GdkEventWindowState* state) {
        const bool left = (state->changed_mask & GDK_WINDOW_STATE_FULLSCREEN) &&
                          !(state->new_window_state & GDK_WINDOW_STATE_FULLSCREEN);
        if (WindowInstance* win = Instance(id); win && left) WindowLeftFullscreen(*win);
        return false;
      },
      false);
  w.client->onAllocate = [this, id](int width, int height) {
    WindowInstance* win = Instance(id);
    if (!win || (width == win->clientW && height == win->clientH)) return;
    win->clientW = width;
    win->clientH = height;
    Layout(*win);
    Deliver(id, 0, Event::Resized, {});
  };
  return &w;
}

void WindowRegistry::RunUntilClosed(WindowInstance& w, bool endsRun) {
  const int id = w.id;
  Deliver(id, 0, Event::Created, {});
  WindowInstance* still = Instance(id);
  if (still && !still->closed) {
    still->loop = Glib::MainLoop::create();
    still->window->show();
    if (onShown) onShown(id == m_startWindow);
    still->loop->run();
  }
  if (endsRun && onRunEnding) onRunEnding();
  Discard(id);
}

int WindowRegistry::Run(const std::string& startWindow) {
  WindowInstance* w = Open(startWindow, nullptr);
  if (!w) return 1;
  m_startWindow = w->id;
  RunUntilClosed(*w, true);
  return 0;
}

void WindowRegistry::OpenModal(const std::string& window) {
  Gtk::Window* owner = nullptr;
  for (auto& w : m_windows)
    if (!w->closed) {
      owner = w->window.get();
      break;
    }
  if (WindowInstance* w = Open(window, owner)) RunUntilClosed(*w);
}

void WindowRegistry::CloseWindow(ComponentRef window) {
  if (window.unit != 0) return Destroy(window);
  WindowInstance* w = Instance(window.window);
  if (!w || w->closed) return;
  w->closed = true;
  w->window->hide();
  if (w->loop) w->loop->quit();
}

void WindowRegistry::CloseAll() {
  // A message box waiting for its answer runs a loop of its own: it ends unanswered.
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l; l = l->next)
    if (GTK_IS_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data)))
      gtk_dialog_response(GTK_DIALOG(l->data), GTK_RESPONSE_DELETE_EVENT);
  g_list_free(toplevels);
  std::vector<int> ids;
  for (auto& w : m_windows) ids.push_back(w->id);
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) CloseWindow({*it, 0});
}

void WindowRegistry::Discard(int id) {
  for (auto it = m_windows.begin(); it != m_windows.end(); ++it)
    if ((*it)->id == id) {
      auto gone = std::move(*it);
      m_windows.erase(it);
      gone.reset();
      return;
    }
}

void WindowRegistry::Clear() {
  m_windows.clear();
}

ComponentRef WindowRegistry::Find(const std::string& window, const std::string& control) {
  for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
    WindowInstance& w = **it;
    if (w.closed || w.name != window) continue;
    if (control.empty()) return {w.id, 0};
    if (Control* c = w.Named(control)) return {w.id, c->unit};
    return {};
  }
  return {};
}

void WindowRegistry::Destroy(ComponentRef control) {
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
    Glib::signal_idle().connect_once(sigc::mem_fun(*this, &WindowRegistry::ClearGraveyard));
  m_graveyard.push_back(std::move(w->units[static_cast<size_t>(c->unit)]));
}

Gtk::Window* WindowRegistry::Newest() {
  for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
    if (!(*it)->closed && (*it)->window->get_visible()) return (*it)->window.get();
  return nullptr;
}

}  // namespace kivo::gtk
