// The session kept across runs: each running copy of the program keeps its own, written
// shortly after it changes and once more as the run ends, and a start reads the one of the
// copy that ended last. Also what a browse box's history is as bytes, a box that waits
// asleep with such a history, and the bar that offers the previous session.
#pragma once

#include <functional>
#include <string>

#include "platform/Component.h"

namespace kivo {

class Sessions {
 public:
  virtual ~Sessions() = default;

  // The bytes kept by the copy that ended last of those not running now; "" when none.
  virtual std::string PreviousSession() = 0;
  // Forgets the sessions of every copy that has ended; running ones keep theirs.
  virtual void ForgetPrevious() = 0;
  // From now on this run's session is what compose gives: asked about once a second (and
  // kept when it changed, without stalling the window), and once as the run ends (ending
  // true, kept before the run is over). "" keeps none.
  virtual void KeepSession(std::function<std::string(bool ending)> compose) = 0;

  // The box's back/forward history as bytes ("" when it has none); a sleeping box's is the
  // one it went to sleep with.
  virtual std::string TabHistory(ComponentRef box) = 0;
  // The box sleeps with that address, title and history, as a box put to sleep does: it reads
  // as that page and loads the history's current entry when woken (the address when the
  // history cannot be read).
  virtual void SleepWith(ComponentRef box, const std::string& address, const std::string& title,
                         const std::string& history) = 0;

  // A bar over the top of window's page area: text, a button 恢复 and a button ×; answered
  // runs with true for 恢复, false for ×, and the bar goes. Offering again replaces the text.
  virtual void OfferRestore(ComponentRef window, const std::string& text,
                            std::function<void(bool restore)> answered) = 0;
  virtual void WithdrawOffer(ComponentRef window) = 0;
  virtual bool OfferShown(ComponentRef window) = 0;
};

}  // namespace kivo
