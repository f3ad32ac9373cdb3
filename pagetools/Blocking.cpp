// The blocking switches: each write goes to Blocking.ini at once and holds from the next load.
#include "pagetools/Blocking.h"

#include <algorithm>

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

void ToggleBlocking(Program& program) {
  Platform& p = program.platform;
  const bool on = !BlockingOn(program);
  const bool stored = p.ini.IniWrite(BlockingPath(program), kSection, kOnKey, on ? "1" : "0");
  p.filters.SetBlocking(on, StoredHosts(program));
  const ComponentRef item = program.Main(mw::菜单拦截广告);
  if (item.Valid()) p.windows.SetInt(item, Prop::Checked, on ? 1 : 0);
  SayNotice(program, Notice::Blocking,
            std::string(on ? "已开启广告和跟踪器拦截" : "已关闭广告和跟踪器拦截") +
                "，网页下次载入时生效" + (stored ? "" : kNotWritten));
}

void ToggleSite(Program& program, const std::string& host) {
  Platform& p = program.platform;
  std::vector<std::string> hosts = StoredHosts(program);
  const auto it = std::find(hosts.begin(), hosts.end(), host);
  const bool nowFiltered = it != hosts.end();
  if (nowFiltered)
    hosts.erase(it);
  else
    hosts.push_back(host);
  const bool stored =
      p.ini.IniWrite(BlockingPath(program), kSection, kSitesKey, UnfilteredValue(hosts));
  p.filters.SetBlocking(BlockingOn(program), hosts);
  SayNotice(program, Notice::Blocking,
            std::string(nowFiltered ? "已在此网站上启用拦截（" : "已在此网站上停用拦截（") + host +
                "），网页下次载入时生效" + (stored ? "" : kNotWritten));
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
  p.filters.SetBlocking(BlockingOn(program), StoredHosts(program));
  p.filters.OnPreparing([&program] {
    if (program.Main(mw::状态条1).Valid())
      SayNotice(program, Notice::Blocking, "正在准备广告拦截…");
  });
  p.filters.OfferSiteSwitch("在此网站上停用拦截", "在此网站上启用拦截",
                            [&program](const std::string& host) { ToggleSite(program, host); });
  p.windows.Bind(kMainWindow, mw::菜单拦截广告, Event::Clicked,
                 [&program](const EventArgs&) { ToggleBlocking(program); });
}

void ShowBlockingTick(Program& program) {
  const ComponentRef item = program.Main(mw::菜单拦截广告);
  if (item.Valid())
    program.platform.windows.SetInt(item, Prop::Checked, BlockingOn(program) ? 1 : 0);
}

}  // namespace kivo
