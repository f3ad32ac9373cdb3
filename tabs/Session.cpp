// Keeping the session, offering it at the next start and restoring it.
#include "tabs/Session.h"

#include "tabs/ClosedTabs.h"
#include "tabs/SessionFile.h"
#include "tabs/TabSet.h"
#include "ui/MainWindow.h"

namespace kivo {

namespace mw = ui::MainWindow;

namespace {

constexpr const char* kStrip = mw::高级选择夹1;
// A restore's other tabs wait for the front tab's page this long at most, and are then placed
// this many at a step, with a pause between steps in which the window draws and answers.
constexpr int kFrontFirstMs = 1000;
constexpr int kWaitStepMs = 20;
constexpr int kTabsPerStep = 8;
constexpr int kPlaceStepMs = 30;

void ShowMenuOffer(Program& program, bool shown) {
  program.platform.windows.SetInt(program.Main(mw::菜单恢复上次的选项卡), Prop::Visible,
                                  shown ? 1 : 0);
}

// One line on standard error for a saved session that cannot be used.
std::string UnreadableText(SessionRead read) {
  const std::string about = "KIVO浏览器M1：上次的会话";
  switch (read) {
    case SessionRead::Cut: return about + "文件不完整，已忽略。";
    case SessionRead::Newer: return about + "来自更新的版本，无法读取，已忽略。";
    case SessionRead::Foreign: return about + "文件不是本程序保存的，已忽略。";
    case SessionRead::Ok: break;
  }
  return "";
}

// The only page tab still shows the tabs page it started with.
bool Untouched(Program& program) {
  Platform& p = program.platform;
  const ComponentRef first = program.Main(mw::超文本浏览框1);
  return p.strips.TabCount(program.Main(kStrip)) == 2 && p.boxes.Address(first) == "about:Tabs" &&
         !p.sleep.Asleep(first);
}

// The tab that shows box, -1 when none does.
int TabIndexOf(Program& program, ComponentRef box) {
  const BrowserListType& list = program.globals.BrowserList;
  if (!box.Valid()) return -1;
  for (int k = 1; k <= list.Length(); ++k)
    if (list.Element(k) == box) return k - 1;
  return -1;
}

// Places the restore's waiting tabs, a few at each step, once the front tab's page has
// shown (or has taken long enough); the previous run's session is forgotten once all are in.
void PlaceRestoredTabs(Program& program) {
  Platform& p = program.platform;
  RestoreInProgress& restoring = program.session.restoring;
  if (!restoring.Active()) {
    restoring = {};
    p.sessions.ForgetPrevious();  // restored, it is this run's session now
    return;
  }
  if (restoring.waitedMs < kFrontFirstMs) {
    const bool loading = TabIndexOf(program, restoring.front) >= 0 &&
                         p.boxes.Loading(restoring.front).phase == LoadPhase::Loading;
    // Loaded, the page is drawn before the first tabs join it.
    restoring.waitedMs = loading ? restoring.waitedMs + kWaitStepMs : kFrontFirstMs;
    p.tools.After(loading ? kWaitStepMs : kPlaceStepMs, [&program] { PlaceRestoredTabs(program); });
    return;
  }
  const ComponentRef strip = program.Main(kStrip);
  for (int placed = 0; placed < kTabsPerStep && restoring.Active(); ++placed) {
    if (!restoring.before.empty()) {
      // Just before the front tab, which moves up by one; at the end once it has gone.
      const int k = TabIndexOf(program, restoring.front);
      const int at = k >= 0 ? k : p.strips.TabCount(strip) - 1;
      PutToSleepAs(program, at, CreatePageTab(program, at, "", false), restoring.before.front());
      restoring.before.pop_front();
      continue;
    }
    int k = TabIndexOf(program, restoring.lastAfter);
    if (k < 0) k = TabIndexOf(program, restoring.front);
    const int at = k >= 0 ? k + 1 : p.strips.TabCount(strip) - 1;
    restoring.lastAfter = CreatePageTab(program, at, "", false);
    PutToSleepAs(program, at, restoring.lastAfter, restoring.after.front());
    restoring.after.pop_front();
  }
  p.tools.After(kPlaceStepMs, [&program] { PlaceRestoredTabs(program); });
}

// A page the run holds in memory, as a page's source tab: a later run cannot show it.
bool OfThisRunOnly(const SavedTab& tab) {
  return tab.address.rfind("view-source:", 0) == 0;
}

}  // namespace

std::string ComposeCurrentSession(Program& program, bool ending) {
  Platform& p = program.platform;
  if (!program.session.strip.Valid()) return "";  // before the window is made
  SavedSession session;
  session.endedCleanly = ending;
  const int current = p.strips.CurrentTab(program.session.strip);
  // The tab in front, or when it shows no page of the user's, the nearest kept before it.
  auto keep = [&](const SavedTab& tab, bool beforeCurrent) {
    session.tabs.push_back(tab);
    if (beforeCurrent) session.front = static_cast<int>(session.tabs.size()) - 1;
  };
  // Tabs of a restore still to be placed are this run's already, where they will go.
  const RestoreInProgress& restoring = program.session.restoring;
  const int front = TabIndexOf(program, restoring.front);
  int anchor = TabIndexOf(program, restoring.lastAfter);
  if (anchor < 0) anchor = front;
  const BrowserListType& list = program.globals.BrowserList;
  for (int k = 0; k < list.Length(); ++k) {
    if (k == front)
      for (const SavedTab& waiting : restoring.before) keep(waiting, k <= current);
    const SavedTab tab = TabAsItIs(program, list.Element(k + 1));
    if (ShowsUserPage(tab) && !OfThisRunOnly(tab)) keep(tab, k <= current);
    if (k == anchor)
      for (const SavedTab& waiting : restoring.after) keep(waiting, k < current);
  }
  if (front < 0)
    for (const SavedTab& tab : restoring.before) keep(tab, false);
  if (anchor < 0)
    for (const SavedTab& tab : restoring.after) keep(tab, false);
  return session.tabs.empty() ? std::string() : ComposeSession(session);
}

std::string OfferText(const SavedSession& session) {
  const std::string n = std::to_string(session.tabs.size());
  if (session.endedCleanly) return "恢复上次的 " + n + " 个选项卡";
  return "上次没有正常关闭。恢复上次的 " + n + " 个选项卡？";
}

void OfferPreviousSession(Program& program) {
  Platform& p = program.platform;
  SessionMemory& memory = program.session;
  memory.strip = program.Main(kStrip);
  const std::string bytes = p.sessions.PreviousSession();
  SavedSession session;
  const SessionRead read = bytes.empty() ? SessionRead::Ok : ParseSession(bytes, session);
  if (read != SessionRead::Ok) p.desktop.PrintError(UnreadableText(read));
  memory.offerOpen = read == SessionRead::Ok && !session.tabs.empty();
  ShowMenuOffer(program, memory.offerOpen);
  if (!memory.offerOpen) return;
  memory.offered = std::move(session);
  // A start with an address or a proxy has a page of its own to show.
  if (!p.desktop.Arguments().empty()) return;
  p.sessions.OfferRestore(program.Main(""), OfferText(memory.offered), [&program](bool restore) {
    if (restore) RestorePreviousSession(program);
  });
}

void RestorePreviousSession(Program& program) {
  Platform& p = program.platform;
  SessionMemory& memory = program.session;
  if (!memory.offerOpen) return;
  memory.offerOpen = false;
  const SavedSession session = std::move(memory.offered);
  memory.offered = {};
  ShowMenuOffer(program, false);
  p.sessions.WithdrawOffer(program.Main(""));
  const ComponentRef strip = program.Main(kStrip);
  const size_t front = static_cast<size_t>(session.front);
  RestoreInProgress& restoring = memory.restoring;
  restoring = {};
  size_t first = 0;  // the first of the session's tabs not yet in a tab
  int at = p.strips.TabCount(strip) - 1;
  if (Untouched(program)) {
    const ComponentRef box = program.Main(mw::超文本浏览框1);
    PutToSleepAs(program, 0, box, session.tabs[first++]);
    at = 1;
    if (front == 0) restoring.front = box;
  }
  if (!restoring.front.Valid()) {
    restoring.front = CreatePageTab(program, at, "", false);
    PutToSleepAs(program, at, restoring.front, session.tabs[front]);
  }
  restoring.lastAfter = restoring.front;
  for (size_t i = first; i < front; ++i) restoring.before.push_back(session.tabs[i]);
  for (size_t i = front + 1; i < session.tabs.size(); ++i)
    restoring.after.push_back(session.tabs[i]);
  // Shown, it wakes and its page loads while the other tabs wait.
  const int shown = TabIndexOf(program, restoring.front);
  p.strips.SetCurrentTab(strip, shown);
  SelectTab(program, shown);
  PlaceRestoredTabs(program);
}

void BindSession(Program& program) {
  Platform& p = program.platform;
  p.windows.Bind(kMainWindow, mw::菜单恢复上次的选项卡, Event::Clicked,
                 [&program](const EventArgs&) { RestorePreviousSession(program); });
  p.sessions.KeepSession(
      [&program](bool ending) { return ComposeCurrentSession(program, ending); });
  BindClosedTabs(program);
}

}  // namespace kivo
