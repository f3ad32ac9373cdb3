// Which tabs sleep, and waking them.
#include "memory/TabSleep.h"

#include <algorithm>
#include <vector>

namespace kivo {

namespace {

// At each check while memory is short: enough to free much soon, few enough that a check
// that came too late does not empty every tab at once.
constexpr size_t kSleepsPerCheck = 10;

}  // namespace

void NoteTabShown(Program& program, ComponentRef box) {
  TabMemory& memory = program.tabMemory;
  const long long now = program.platform.sleep.NowMs();
  if (!memory.shown.Valid()) memory.shown = program.globals.BrowserList.Element(1);
  if (memory.shown.Valid()) memory.lastShownMs[TabMemory::Of(memory.shown)] = now;
  memory.lastShownMs[TabMemory::Of(box)] = now;
  memory.shown = box;
}

bool WakeTab(Program& program, ComponentRef box) {
  Platform& p = program.platform;
  if (!p.sleep.Asleep(box)) return false;
  // Before its first load event; a tab brought back never slept to save memory.
  if (program.tabMemory.restored.erase(TabMemory::Of(box)) == 0)
    program.tabMemory.waking.insert(TabMemory::Of(box));
  p.sleep.Wake(box);
  return true;
}

void NoteTabLoad(Program& program, ComponentRef box) {
  const LoadPhase phase = program.platform.boxes.Loading(box).phase;
  if (phase == LoadPhase::Loaded || phase == LoadPhase::Failed)
    program.tabMemory.waking.erase(TabMemory::Of(box));
}

void ForgetTab(Program& program, ComponentRef box) {
  TabMemory& memory = program.tabMemory;
  memory.lastShownMs.erase(TabMemory::Of(box));
  memory.waking.erase(TabMemory::Of(box));
  memory.restored.erase(TabMemory::Of(box));
  if (memory.shown == box) memory.shown = {};
}

void OnMemoryPressure(Program& program) {
  Platform& p = program.platform;
  TabMemory& memory = program.tabMemory;
  const ComponentRef current = program.CurrentBrowseBox();
  if (current.Valid()) NoteTabShown(program, current);  // in front all this while
  const long long now = p.sleep.NowMs();
  const long long awake = p.sleep.AwakeAfterShownMs();
  struct Candidate {
    long long shownMs;
    ComponentRef box;
  };
  std::vector<Candidate> candidates;
  const BrowserListType& list = program.globals.BrowserList;
  for (int k = 1; k <= list.Length(); ++k) {
    const ComponentRef box = list.Element(k);
    if (box == current || p.sleep.Asleep(box) || p.sleep.PlayingAudio(box) ||
        p.sleep.GuardsLeaving(box))
      continue;
    auto seen = memory.lastShownMs.find(TabMemory::Of(box));
    const long long shownMs = seen == memory.lastShownMs.end() ? 0 : seen->second;
    if (seen != memory.lastShownMs.end() && now - shownMs < awake) continue;
    candidates.push_back({shownMs, box});
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.shownMs < b.shownMs; });
  size_t slept = 0;
  for (const Candidate& c : candidates) {
    if (slept == kSleepsPerCheck) break;
    if (p.sleep.Sleep(c.box)) ++slept;
  }
}

void BindTabSleep(Program& program) {
  program.platform.windows.Bind(kMainWindow, "", Event::MemoryPressure,
                                [&program](const EventArgs&) { OnMemoryPressure(program); });
}

}  // namespace kivo
