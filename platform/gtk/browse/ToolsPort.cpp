// Page tools over WebKit's zoom and print operation and the window's full screen.
#include "platform/gtk/browse/ToolsPort.h"

#include <algorithm>
#include <exception>
#include <iostream>

#include "platform/gtk/browse/PageZoom.h"
#include "platform/gtk/browse/Printing.h"
#include "platform/gtk/windows/Fullscreen.h"

namespace kivo::gtk {

// A reference that finds no box reads as 100 percent.
int ToolsPort::Zoom(ComponentRef box) {
  auto* b = m_registry.Box(box);
  return b ? ZoomPercent(b->View()) : 100;
}

void ToolsPort::SetZoom(ComponentRef box, int percent) {
  if (auto* b = m_registry.Box(box)) SetZoomPercent(b->View(), percent);
}

void ToolsPort::Print(ComponentRef box) {
  WindowInstance* w = nullptr;
  Control* c = m_registry.Resolve(box, &w);
  // The window is read only once a control with a browse box has been found.
  if (c && c->box) PrintWithDialog(c->box->View(), w->window->gobj());
}

FullscreenMode ToolsPort::Fullscreen(ComponentRef window) {
  auto* w = m_registry.Instance(window.window);
  return w ? w->fullscreen : FullscreenMode::Off;
}

void ToolsPort::SetFullscreen(ComponentRef window, bool on) {
  // The gtk:: prefix is needed: inside this class the bare name would find this method instead of
  // the free function.
  if (auto* w = m_registry.Instance(window.window)) gtk::SetFullscreen(*w, on);
}

// The timer carries only the step's id, and the step waits in m_steps. A negative delay counts as
// 0; cast unsigned, -1 would wait about 49 days.
void ToolsPort::After(int ms, std::function<void()> step) {
  const int id = m_nextStep++;
  m_steps[id] = std::move(step);
  // Tracked: a step still waiting when the platform goes never runs.
  Glib::signal_timeout().connect_once(sigc::bind(sigc::mem_fun(*this, &ToolsPort::RunStep), id),
                                      static_cast<unsigned>(std::max(0, ms)));
}

void ToolsPort::RunStep(int id) {
  auto it = m_steps.find(id);
  if (it == m_steps.end()) return;
  // Moved out and erased before it runs, so the step can call After again without disturbing its
  // own entry.
  const std::function<void()> step = std::move(it->second);
  m_steps.erase(it);
  // A step that throws is logged here, and the exception goes no further into the timer's
  // callback.
  try {
    step();
  } catch (const std::exception& e) {
    std::cerr << "kivo: a later step: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "kivo: a later step failed\n";
  }
}

}  // namespace kivo::gtk
