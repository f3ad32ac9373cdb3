// Sessions over the session folder, the browse boxes and the window's restore bar.
#include "platform/gtk/session/SessionsPort.h"

#include <glibmm/main.h>

#include "platform/gtk/Convert.h"
#include "platform/gtk/Guarded.h"
#include "platform/gtk/session/RestoreBar.h"
#include "platform/gtk/system/WebProfile.h"

namespace kivo::gtk {

namespace {

// Often enough that a crash loses at most about the last second.
constexpr unsigned kKeepEveryMs = 1000;

}  // namespace

SessionsPort::~SessionsPort() {
  // The timer's handler captures this. The members then go in reverse order, so the writer joins
  // its thread while the folder it writes to still exists.
  m_clock.disconnect();
}

SessionFolder& SessionsPort::Folder() {
  if (!m_folder) m_folder = std::make_unique<SessionFolder>(WebProfileFolders().data + "/session");
  return *m_folder;
}

std::string SessionsPort::PreviousSession() {
  return Folder().TakePrevious();
}

void SessionsPort::ForgetPrevious() {
  Folder().ForgetEnded();
}

void SessionsPort::KeepSession(std::function<std::string(bool)> compose) {
  m_compose = std::move(compose);
  if (!m_writer) m_writer = std::make_unique<SessionWriter>(Folder());
  // A second call swaps the composer and restarts the one timer instead of adding another; the
  // writer is kept.
  m_clock.disconnect();
  m_clock = Glib::signal_timeout().connect(
      [this] {
        Guarded("keeping the session", [this] { KeepNow(); });
        return true;
      },
      kKeepEveryMs);
}

// The whole text is compared with the last one handed over, so an unchanged session causes no disk
// write. m_kept starts empty, so an empty first session hands over nothing.
void SessionsPort::KeepNow() {
  std::string bytes = m_compose(false);
  if (bytes == m_kept) return;
  m_kept = bytes;
  m_writer->Hand(std::move(bytes));
}

void SessionsPort::EndRun() {
  if (!m_compose || !m_writer) return;
  // The timer stops first, since bytes handed over after Finish would find no thread to write
  // them. Clearing m_compose at the end makes a second EndRun return at once.
  m_clock.disconnect();
  std::string bytes;
  Guarded("keeping the session", [&] { bytes = m_compose(true); });
  m_writer->Finish(bytes);
  if (bytes.empty()) Folder().EndWithout();
  m_compose = nullptr;
}

std::string SessionsPort::TabHistory(ComponentRef box) {
  auto* b = m_registry.Box(box);
  return b ? b->History() : std::string();
}

void SessionsPort::SleepWith(ComponentRef box, const std::string& address, const std::string& title,
                             const std::string& history) {
  // Address and title are converted to UTF-8, but history passes unchanged, as TabHistory returned
  // it. A box that is not found is skipped.
  if (auto* b = m_registry.Box(box)) b->SleepWith(ToUtf8(address), ToUtf8(title), history);
}

void SessionsPort::OfferRestore(ComponentRef window, const std::string& text,
                                std::function<void(bool)> answered) {
  WindowInstance* w = nullptr;
  if (!m_registry.Resolve(window, &w) || !w->browseStack) return;
  // The bar is made at the window's first offer and reused later. It keeps references to the
  // client, stack and stackRect, so these must outlive it.
  if (!w->restoreBar)
    w->restoreBar = std::make_unique<RestoreBar>(*w->client, *w->browseStack, w->stackRect);
  w->restoreBar->Offer(ToUtf8(text), std::move(answered));
}

void SessionsPort::WithdrawOffer(ComponentRef window) {
  WindowInstance* w = nullptr;
  if (m_registry.Resolve(window, &w) && w->restoreBar) w->restoreBar->Withdraw();
}

bool SessionsPort::OfferShown(ComponentRef window) {
  WindowInstance* w = nullptr;
  return m_registry.Resolve(window, &w) && w->restoreBar && w->restoreBar->Shown();
}

}  // namespace kivo::gtk
