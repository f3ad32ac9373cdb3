// Keeping the session, offering it at the next start and restoring it.
#include "tabs/Session.h"

#include <algorithm>

#include "tabs/ClosedTabs.h"
#include "tabs/SessionFile.h"
#include "tabs/TabSet.h"
#include "ui/MainWindow.h"

namespace kivo {

namespace mw = ui::MainWindow;

namespace {

constexpr const char* kStrip = mw::高级选择夹1;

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
  const BrowserListType& list = program.globals.BrowserList;
  for (int k = 1; k <= list.Length(); ++k) {
    SavedTab tab = TabAsItIs(program, list.Element(k));
    if (!ShowsUserPage(tab) || OfThisRunOnly(tab)) continue;
    session.tabs.push_back(std::move(tab));
    // The tab in front, or when it shows no page of the user's, the nearest kept before it.
    if (k - 1 <= current) session.front = static_cast<int>(session.tabs.size()) - 1;
  }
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
  // Restored, it is this run's session now.
  p.sessions.ForgetPrevious();
  const ComponentRef strip = program.Main(kStrip);
  const size_t front = static_cast<size_t>(session.front);
  size_t placed = 0;  // tabs of the session in their place, from the first on
  int first = p.strips.TabCount(strip) - 1;
  if (Untouched(program)) {
    PutToSleepAs(program, 0, program.Main(mw::超文本浏览框1), session.tabs[placed++]);
    first = 0;
  }
  // The tab in front first, so that its page loads while the others are made; each other one
  // then goes to its place, before or after it.
  auto place = [&](size_t i, size_t at) {
    const int k = first + static_cast<int>(at);
    PutToSleepAs(program, k, CreatePageTab(program, k, "", false), session.tabs[i]);
  };
  if (front >= placed) place(front, placed);  // right after those placed: the rest go around it
  p.strips.SetCurrentTab(strip, first + static_cast<int>(std::min(front, placed)));
  SelectTab(program, first + static_cast<int>(std::min(front, placed)));
  for (size_t i = placed; i < session.tabs.size(); ++i)
    if (i != front) place(i, i);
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
