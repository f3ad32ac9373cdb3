// The double's saved sessions: the previous run's bytes and this run's as the test has them
// kept, histories as texts per box, and the restore bar as its text and its answer.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/Sessions.h"
#include "tests/support/fake/FakeControls.h"

namespace kivo::test {

class FakeSessions final : public Sessions {
 public:
  explicit FakeSessions(FakeControls& store) : m_store(store) {}

  std::string previous;       // what the copy that ended last kept; "" for none
  int previousForgotten = 0;  // ForgetPrevious calls
  std::string kept;           // this run's session as last kept
  std::string offerText;      // the bar's text while it shows

  // The adapter's clock: this run's session is kept now, as it is (ending: as the run ends).
  void KeepNow(bool ending = false) { kept = m_compose ? m_compose(ending) : std::string(); }
  // The user presses 恢复 (true) or × on the bar.
  void AnswerOffer(bool restore);
  // A box's history: what SleepWith gave it while it shows that address, else "history of "
  // and its address.
  std::string HistoryOf(ComponentRef box);

  std::string PreviousSession() override { return previous; }
  void ForgetPrevious() override;
  void KeepSession(std::function<std::string(bool)> compose) override {
    m_compose = std::move(compose);
  }
  std::string TabHistory(ComponentRef box) override { return HistoryOf(box); }
  void SleepWith(ComponentRef box, const std::string& address, const std::string& title,
                 const std::string& history) override;
  void OfferRestore(ComponentRef window, const std::string& text,
                    std::function<void(bool)> answered) override;
  void WithdrawOffer(ComponentRef window) override;
  bool OfferShown(ComponentRef window) override;

 private:
  FakeControls& m_store;
  std::function<std::string(bool)> m_compose;
  std::function<void(bool)> m_answered;
  std::map<std::pair<int, int>, std::pair<std::string, std::string>>
      m_histories;  // address, history
};

}  // namespace kivo::test
