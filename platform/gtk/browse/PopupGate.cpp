// The pop-up gate of a browse box.
#include "platform/gtk/browse/PopupGate.h"

#include <glibmm/main.h>

#include "platform/gtk/browse/BrowseBoxImpl.h"

namespace kivo::gtk {
namespace {

// A script asks for its windows one after another without a pause; once it has asked for
// none this long, the burst is over and its count can be said.
constexpr unsigned kBurstQuietMs = 300;

}  // namespace

PopupGate::~PopupGate() {
  m_burst.disconnect();
}

bool PopupGate::Allow(BrowseBox::Impl& box, bool userGesture, const std::string& address) {
  const unsigned gesture = box.gestures.serial;
  if (!m_menuAddress.empty() && address == m_menuAddress) {
    m_menuAddress.clear();
    userGesture = true;
  }
  if (userGesture && gesture != m_usedSerial) {
    m_usedSerial = gesture;
    return true;
  }
  ++m_refused;
  m_burstOver = false;
  m_burst.disconnect();
  BrowseBox::Impl* self = &box;  // the box disconnects the timer as it goes
  m_burst = Glib::signal_timeout().connect(
      [this, self] {
        m_burstOver = true;
        SayWhenShown(*self);
        return false;
      },
      kBurstQuietMs);
  return false;
}

void PopupGate::PageCommitted(const PageGestures& input) {
  m_burst.disconnect();
  m_usedSerial = input.serial;
  m_refused = 0;
  m_menuAddress.clear();
  m_said = 0;
  m_burstOver = false;
}

void PopupGate::FrontChanged(BrowseBox::Impl& box) {
  SayWhenShown(box);
}

void PopupGate::SayWhenShown(BrowseBox::Impl& box) {
  // The window the one let through went to the front; the user hears of the rest when they
  // are back at the page that asked.
  if (!m_burstOver || m_refused == m_said || !gtk_widget_get_mapped(GTK_WIDGET(box.view))) return;
  m_said = m_refused;
  const int count = m_refused;
  box.Later([count](BrowseBox::Impl& b) {
    if (b.owner.onPopupsBlocked) Guarded("pop-ups event", [&] { b.owner.onPopupsBlocked(count); });
  });
}

}  // namespace kivo::gtk
