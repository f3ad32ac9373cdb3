// The blocking switches: each write goes to Blocking.ini at once and holds from the next load;
// the run keeps them even when the file cannot be written.
#include "pagetools/Blocking.h"

#include <algorithm>
#include <memory>

#include "core/FrontPage.h"
#include "ui/MainWindow.h"

namespace kivo {

namespace mw = ui::MainWindow;

namespace {

constexpr const char* kFile = "Blocking.ini";
constexpr const char* kSection = "拦截广告";
constexpr const char* kOnKey = "开启";         // 1 or 0; none is on
constexpr const char* kSitesKey = "停用网站";  // hosts, comma-separated
constexpr const char* kNotWritten = "（无法写入 Blocking.ini，重启后不再保留）";

std::string BlockingPath(Program& program) {
  return program.platform.desktop.RunDirectory() + "/" + kFile;
}

bool BlockingOn(Program& program) {
  return program.platform.ini.IniRead(BlockingPath(program), kSection, kOnKey) != "0";
}

std::vector<std::string> StoredHosts(Program& program) {
  return UnfilteredHosts(program.platform.ini.IniRead(BlockingPath(program), kSection, kSitesKey));
}

// The switches as this run has them: read from the file at start, and kept here once set, so
// a file that cannot be written still lets each switch turn both ways for the run.
struct Switches {
  bool on = true;
  std::vector<std::string> hosts;
  bool toldUnsaved = false;  // a failed write is said once a run
};

// What a failed write adds to the notice, the first time.
std::string Unsaved(Switches& s, bool stored) {
  if (stored || s.toldUnsaved) return "";
  s.toldUnsaved = true;
  return kNotWritten;
}

void ToggleBlocking(Program& program, Switches& s) {
  Platform& p = program.platform;
  s.on = !s.on;
  const bool stored = p.ini.IniWrite(BlockingPath(program), kSection, kOnKey, s.on ? "1" : "0");
  p.filters.SetBlocking(s.on, s.hosts);
  const ComponentRef item = program.Main(mw::菜单拦截广告);
  if (item.Valid()) p.windows.SetInt(item, Prop::Checked, s.on ? 1 : 0);
  SayNotice(program, Notice::Blocking,
            std::string(s.on ? "已开启广告和跟踪器拦截" : "已关闭广告和跟踪器拦截") +
                "，网页下次载入时生效" + Unsaved(s, stored));
}

void ToggleSite(Program& program, Switches& s, const std::string& host) {
  Platform& p = program.platform;
  const auto it = std::find(s.hosts.begin(), s.hosts.end(), host);
  const bool nowFiltered = it != s.hosts.end();
  if (nowFiltered)
    s.hosts.erase(it);
  else
    s.hosts.push_back(host);
  const bool stored =
      p.ini.IniWrite(BlockingPath(program), kSection, kSitesKey, UnfilteredValue(s.hosts));
  p.filters.SetBlocking(s.on, s.hosts);
  SayNotice(program, Notice::Blocking,
            std::string(nowFiltered ? "已在此网站上启用拦截（" : "已在此网站上停用拦截（") + host +
                "），网页下次载入时生效" + Unsaved(s, stored));
}

}  // namespace

std::vector<std::string> UnfilteredHosts(const std::string& value) {
  std::vector<std::string> hosts;
  size_t start = 0;
  while (start <= value.size()) {
    size_t end = value.find(',', start);
    if (end == std::string::npos) end = value.size();
    std::string host = value.substr(start, end - start);
    host.erase(0, host.find_first_not_of(" \t"));
    host.erase(host.find_last_not_of(" \t") + 1);
    if (!host.empty() && std::find(hosts.begin(), hosts.end(), host) == hosts.end())
      hosts.push_back(host);
    start = end + 1;
  }
  return hosts;
}

std::string UnfilteredValue(const std::vector<std::string>& hosts) {
  std::string value;
  for (const std::string& host : hosts) value += (value.empty() ? "" : ",") + host;
  return value;
}

void BindBlocking(Program& program) {
  Platform& p = program.platform;
  auto switches = std::make_shared<Switches>();
  switches->on = BlockingOn(program);
  switches->hosts = StoredHosts(program);
  p.filters.SetBlocking(switches->on, switches->hosts);
  p.filters.OnPreparing([&program] {
    if (program.Main(mw::状态条1).Valid())
      SayNotice(program, Notice::Blocking, "正在准备广告拦截…");
  });
  p.filters.OfferSiteSwitch(
      "在此网站上停用拦截", "在此网站上启用拦截",
      [&program, switches](const std::string& host) { ToggleSite(program, *switches, host); });
  p.windows.Bind(kMainWindow, mw::菜单拦截广告, Event::Clicked,
                 [&program, switches](const EventArgs&) { ToggleBlocking(program, *switches); });
}

void ShowBlockingTick(Program& program) {
  const ComponentRef item = program.Main(mw::菜单拦截广告);
  if (item.Valid())
    program.platform.windows.SetInt(item, Prop::Checked, BlockingOn(program) ? 1 : 0);
}

}  // namespace kivo
