// The command line's three forms and the first page.
#include "app/CommandLine.h"

#include "nav/AddressBar.h"
#include "platform/Text.h"
#include "settings/SettingsFiles.h"
#include "ui/MainWindow.h"

namespace kivo {

namespace mw = ui::MainWindow;

std::string ProxyListText(const std::string& host, const std::string& port) {
  const std::string a = host + ":" + port;
  return "ftp= " + a + ";http= " + a + ";https= " + a + ";socks= " + a;
}

void ApplyCommandLineProxy(Program& program, const std::string& host, const std::string& port) {
  program.platform.SetProcessProxy(ProxyListText(host, port));
}

namespace {

void OpenFirstAddress(Program& program, const std::string& address) {
  WriteAddressBar(program, address);
  program.platform.Focus(program.Main(mw::超文本浏览框1));
  GoToAddress(program);
}

// Proxy form: argument 1 is host and port joined by ":", argument 2 the address.
void StartWithProxy(Program& program, const std::vector<std::string>& args) {
  const std::string& proxy = args[0];
  const std::vector<std::string> pieces = text::Split(proxy, ":");
  if (pieces.size() >= 2) {
    program.globals.ProxyCaption = proxy;
    ApplyCommandLineProxy(program, pieces[0], pieces[1]);
  } else {
    // Without ":" there is no port: the caption must not claim a proxy that is not in force.
    program.platform.PrintError("KIVO浏览器M1：代理“" + proxy +
                                "”缺少“:”和端口，已忽略，直接连接网络。");
  }
  // A missing address leaves the address bar empty, so the start page follows.
  if (args.size() >= 2 && !args[1].empty()) OpenFirstAddress(program, args[1]);
}

}  // namespace

void StartWithCommandLine(Program& program) {
  Platform& p = program.platform;
  const std::vector<std::string> args = p.Arguments();
  if (!args.empty()) {
    if (text::Left(args[0], 4) == "http") {
      OpenFirstAddress(program, args[0]);
      return;  // the address form keeps the designed placement and touches no file
    }
    StartWithProxy(program, args);
  }
  const ComponentRef edit = program.Main(mw::编辑框1);
  if (p.GetText(edit).empty()) {
    WriteAddressBar(program, "about:Tabs");
    GoToAddress(program);
  }
  p.Maximize(program.Main(""));
  // The stored home page is left alone: emptying it here would lose what the user saved.
  WriteSetting(program, Setting::BookmarkOffer, p.GetText(edit));
}

}  // namespace kivo
