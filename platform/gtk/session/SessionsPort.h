// The Sessions role: this run's session kept in the session folder by a thread of its own,
// the previous run's read from it, browse boxes' histories, and the restore bar.
#pragma once

#include <sigc++/connection.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/Sessions.h"
#include "platform/gtk/session/SessionFolder.h"
#include "platform/gtk/session/SessionWriter.h"
#include "platform/gtk/windows/WindowRegistry.h"

namespace kivo::gtk {

class SessionsPort final : public Sessions {
 public:
  explicit SessionsPort(WindowRegistry& registry) : m_registry(registry) {}
  ~SessionsPort() override;

  std::string PreviousSession() override;
  void ForgetPrevious() override;
  void KeepSession(std::function<std::string(bool)> compose) override;
  std::string TabHistory(ComponentRef box) override;
  void SleepWith(ComponentRef box, const std::string& address, const std::string& title,
                 const std::string& history) override;
  void OfferRestore(ComponentRef window, const std::string& text,
                    std::function<void(bool)> answered) override;
  void WithdrawOffer(ComponentRef window) override;
  bool OfferShown(ComponentRef window) override;

  // The run ends: the session is kept once more, marked as ended well, before this returns.
  void EndRun();

 private:
  SessionFolder& Folder();  // made on first use
  void KeepNow();

  WindowRegistry& m_registry;
  std::unique_ptr<SessionFolder> m_folder;
  std::unique_ptr<SessionWriter> m_writer;
  std::function<std::string(bool)> m_compose;
  std::string m_kept;  // the bytes last handed to the writer
  sigc::connection m_clock;
};

}  // namespace kivo::gtk
