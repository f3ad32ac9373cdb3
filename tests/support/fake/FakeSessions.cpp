// The double's saved sessions.
#include "tests/support/fake/FakeSessions.h"

namespace kivo::test {

// Takes the answer out and clears the bar before calling it, so the callback can make a new offer
// without losing it. With no offer pending this calls nothing.
void FakeSessions::AnswerOffer(bool restore) {
  std::function<void(bool)> answered = std::move(m_answered);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly.
  m_answered = nullptr;
  offerText.clear();
  if (answered) answered(restore);
}

std::string FakeSessions::HistoryOf(ComponentRef box) {
  FakeControl& c = m_store.Live(box, "History");
  // The history given stays the box's until it shows another page.
  const auto it = m_histories.find({box.window, box.unit});
  // With "h" given for page A, the box yields "h" at A and "history of B" at B. The pair stays
  // stored, so a return to A yields "h" again.
  if (it != m_histories.end() && it->second.first == c.address) return it->second.second;
  return c.address.empty() ? std::string() : "history of " + c.address;
}

void FakeSessions::ForgetPrevious() {
  ++previousForgotten;
  previous.clear();
  m_store.log.push_back("ForgetPrevious");
}

void FakeSessions::SleepWith(ComponentRef box, const std::string& address, const std::string& title,
                             const std::string& history) {
  FakeControl& c = m_store.Live(box, "SleepWith");
  c.asleep = true;
  c.address = address;
  c.title = title;
  c.load = {};
  // Replaces the box's earlier pair. The address is kept beside the history for HistoryOf to
  // compare.
  m_histories[{box.window, box.unit}] = {address, history};
  m_store.log.push_back("SleepWith " + m_store.NameOf(box) + " " + address);
}

void FakeSessions::OfferRestore(ComponentRef window, const std::string& text,
                                std::function<void(bool)> answered) {
  m_store.Live(window, "OfferRestore");
  offerText = text;
  m_answered = std::move(answered);
}

void FakeSessions::WithdrawOffer(ComponentRef window) {
  m_store.Live(window, "WithdrawOffer");
  offerText.clear();
  m_answered = nullptr;
}

bool FakeSessions::OfferShown(ComponentRef window) {
  m_store.Live(window, "OfferShown");
  // The text doubles as the shown flag, so an offer with empty text counts as not shown.
  return !offerText.empty();
}

}  // namespace kivo::test
