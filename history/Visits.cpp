// Recording visits from the tabs' load and title events.
#include "history/Visits.h"

#include <cctype>

#include "history/Pinyin.h"
#include "platform/Text.h"

namespace kivo {

namespace {

// An address longer than this is a page's whole content, not a place to go back to.
constexpr size_t kMostAddressBytes = 8192;
// What the history keeps of a title (whole characters).
constexpr int kMostTitleBytes = 1024;

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i) {
    if (i >= text.size()) return false;
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

TabMemory::Key KeyOf(ComponentRef box) {
  return TabMemory::Of(box);
}

}  // namespace

bool Recordable(const std::string& address) {
  if (address.empty() || address.size() > kMostAddressBytes) return false;
  for (const char* own : {"about:", "data:", "blob:", "javascript:", "kivo-continue:"})
    if (StartsWithNoCase(address, own)) return false;
  return true;
}

void RecordLoad(Program& program, ComponentRef box) {
  Platform& p = program.platform;
  // One event says a load has finished: the others say it started, progressed or failed. A
  // load that became a download leaves the page as it was without one.
  if (p.boxes.Loading(box).phase != LoadPhase::Loaded) {
    program.recordedPages.erase(KeyOf(box));  // what comes now is not the recorded page's
    return;
  }
  const std::string address = p.boxes.Address(box);
  if (!Recordable(address)) return;
  const std::string title = text::Left(p.boxes.Title(box), kMostTitleBytes);
  p.history.RecordVisit(address, title, ReadingsOf(title));
  program.recordedPages[KeyOf(box)] = {address, title};
}

void RecordTitle(Program& program, ComponentRef box, const EventArgs& page) {
  // Only the page recorded last in this box takes a new title: a title that comes while a load
  // runs goes with the visit once it has finished, and the page about a failure (which carries
  // the failed address) is none.
  const auto recorded = program.recordedPages.find(KeyOf(box));
  if (recorded == program.recordedPages.end() || recorded->second.first != page.address) return;
  const std::string title = text::Left(page.title, kMostTitleBytes);
  if (title == recorded->second.second) return;
  recorded->second.second = title;
  program.platform.history.Retitle(page.address, title, ReadingsOf(title));
}

void SayHistoryNotice(Program& program) {
  // A load in front would end with its own status over the notice at once: the notice waits
  // for it, so that the user does get to read it. So does a page in front that has not begun
  // its first load yet (a busy machine's start), whose load is still to come.
  const LoadPhase phase = program.front.load.phase;
  if (!program.historyNoticePending || phase == LoadPhase::Loading || phase == LoadPhase::None)
    return;
  program.historyNoticePending = false;
  SayNotice(program, Notice::History, kHistoryStartedAnew);
}

void BindVisits(Program& program) {
  program.platform.history.OnChanged([&program] {
    if (program.platform.history.TakeStartedAnew()) program.historyNoticePending = true;
    SayHistoryNotice(program);
  });
}

}  // namespace kivo
