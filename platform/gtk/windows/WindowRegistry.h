// The open windows of the run and the handlers bound to their events: every port finds a
// control here by its ComponentRef, and every event reaches its handler through Deliver.
// Window and control names here are UTF-8, as the window descriptions spell them.
#pragma once

#include <gtk/gtk.h>
#include <gtkmm/window.h>
#include <sigc++/trackable.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Component.h"
#include "platform/gtk/windows/Control.h"

namespace kivo::gtk {

class WindowRegistry : public sigc::trackable {
 public:
  WindowRegistry() = default;
  WindowRegistry(const WindowRegistry&) = delete;
  WindowRegistry& operator=(const WindowRegistry&) = delete;

  void Bind(const std::string& window, const std::string& control, Event event, Handler handler);
  int Run(const std::string& startWindow);  // 1 when it cannot be built
  void OpenModal(const std::string& window);
  // A window hides and its loop ends; a control goes as Destroy takes it.
  void CloseWindow(ComponentRef window);
  // Every window closes, the newest first, as its own close would end it without asking.
  void CloseAll();
  // A control leaves its window and is freed once GTK lets go of it; a window closes.
  void Destroy(ComponentRef control);
  void Clear();  // every window goes, open or not

  WindowInstance* Instance(int id);
  Control* Resolve(ComponentRef ref, WindowInstance** window = nullptr);
  BrowseBox* Box(ComponentRef ref);
  TabStrip* Strip(ComponentRef ref);
  ComponentRef Find(const std::string& window, const std::string& control);
  ComponentRef Sender() const { return m_senders.empty() ? ComponentRef{} : m_senders.back(); }
  Gtk::Window* Newest();  // the newest window on screen: the one the user is in

  // Answers whether the handler consumed the input event.
  bool Deliver(int window, int unit, Event event, EventArgs args);
  // From the main loop, once GTK has finished with the event being handled.
  void DeliverLater(int window, int unit, Event event, const EventArgs& args);
  // Every open window hears of it, outside the signal that tells of it.
  void DeliverToEveryWindow(Event event, const EventArgs& args);
  void DeliverToStartWindow(Event event) { Deliver(m_startWindow, 0, event, {}); }
  // The key or mouse event being handled goes no further.
  void ConsumeInput() { m_consumed = true; }

  // A window is shown (startWindow: the one Run opened); the run is ending.
  std::function<void(bool startWindow)> onShown;
  std::function<void()> onRunEnding;

 private:
  WindowInstance* Open(const std::string& name, Gtk::Window* owner);
  // endsRun: the start window, whose close ends the run.
  void RunUntilClosed(WindowInstance& w, bool endsRun = false);
  void Discard(int id);
  struct Where {
    WindowRegistry* registry;
    int window;
  };
  static void ExtraButton(GtkGestureMultiPress* press, gint, gdouble, gdouble, gpointer where);
  static void ForgetWhere(gpointer where, GClosure*) { delete static_cast<Where*>(where); }
  void ClearGraveyard() { m_graveyard.clear(); }

  std::map<std::tuple<std::string, std::string, Event>, Handler> m_bindings;
  std::vector<std::unique_ptr<WindowInstance>> m_windows;  // in opening order
  std::vector<ComponentRef> m_senders;  // handlers may open windows that raise events too
  std::vector<std::unique_ptr<Control>> m_graveyard;  // destroyed, freed once GTK lets go
  int m_nextId = 1;
  bool m_consumed = false;  // the running handler used its input
  int m_startWindow = 0;    // the window Run opened: the one that hears of memory pressure
};

}  // namespace kivo::gtk
