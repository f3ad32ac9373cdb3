// The command line's three forms and the first page.
#include "app/CommandLine.h"

#include "nav/AddressBar.h"
#include "platform/ProxyAddress.h"
#include "platform/Text.h"
#include "settings/SettingsFiles.h"
#include "tabs/TabSet.h"
#include "ui/MainWindow.h"

namespace kivo {

namespace mw = ui::MainWindow;

std::string ProxyListText(const std::string& host, const std::string& port) {
  const std::string a = host + ":" + port;
  return "ftp= " + a + ";http= " + a + ";https= " + a + ";socks= " + a;
}

void ApplyCommandLineProxy(Program& program, const std::string& host, const std::string& port) {
  program.platform.network.SetProcessProxy(ProxyListText(host, port));
}

std::string CommandLineReply(const std::string& firstArgument) {
  if (firstArgument == "--version") return "KIVO浏览器M1 M1.2.55\n";
  // Columns counted as a terminal shows them: a Chinese character is two wide.
  if (firstArgument == "--help")
    return "用法：\n"
           "  kivo                  打开空白页，窗口最大化\n"
           "  kivo 网址             打开该网址：以 http 或 file: 开头，或是一个本地文件的路径\n"
           "  kivo 主机:端口 网址   经该代理打开网址（ftp、http、https 和 socks 都经过它）\n"
           "  kivo --version        显示版本\n"
           "  kivo --help           显示本说明\n";
  return "";
}

namespace {

void OpenFirstAddress(Program& program, const std::string& address) {
  WriteAddressBar(program, address);
  program.platform.windows.Focus(program.Main(mw::超文本浏览框1));
  GoToAddress(program);
}

// The address form: an address beginning with "http" or "file:", or the path of a local file
// (a file manager hands over either); the empty text for anything else.
std::string AddressForm(Program& program, const std::string& argument) {
  if (text::Left(argument, 4) == "http" || text::Left(argument, 5) == "file:") return argument;
  return argument.empty() ? std::string() : program.platform.desktop.LocalFileAddress(argument);
}

// Why a proxy text cannot be used, as one line; the empty text when it can.
std::string ProxyFault(const std::string& proxy, const std::vector<std::string>& pieces) {
  const std::string about = "KIVO浏览器M1：代理“" + proxy + "”";
  const std::string ignored = "，已忽略，直接连接网络。";
  if (pieces.size() < 2) return about + "缺少“:”和端口" + ignored;
  const std::string& host = pieces[0];
  const std::string& port = pieces[1];
  if (host.empty()) return about + "缺少主机名" + ignored;
  if (!proxy::IsHost(host)) return about + "的主机名“" + host + "”无效" + ignored;
  if (port.empty()) return about + "缺少端口" + ignored;
  if (!proxy::IsPort(port))
    return about + "的端口“" + port + "”不是 1 到 65535 之间的数字" + ignored;
  return "";
}

// Proxy form: argument 1 is host and port joined by ":", argument 2 the address.
void StartWithProxy(Program& program, const std::vector<std::string>& args) {
  const std::string& proxy = args[0];
  const std::vector<std::string> pieces = text::Split(proxy, ":");
  // The caption names a proxy only when one is in force.
  if (const std::string fault = ProxyFault(proxy, pieces); fault.empty()) {
    program.globals.ProxyCaption = proxy;
    ApplyCommandLineProxy(program, pieces[0], pieces[1]);
  } else {
    program.platform.desktop.PrintError(fault);
  }
  // A missing address leaves the address bar empty, so the start page follows.
  if (args.size() >= 2 && !args[1].empty()) OpenFirstAddress(program, args[1]);
}

}  // namespace

void StartWithCommandLine(Program& program) {
  Platform& p = program.platform;
  const std::vector<std::string> args = p.desktop.Arguments();
  if (!args.empty()) {
    if (const std::string address = AddressForm(program, args[0]); !address.empty()) {
      OpenFirstAddress(program, address);
      // The desktop hands several chosen files or links to one start: each further address
      // opens in a tab of its own; what is no address is passed over.
      for (size_t i = 1; i < args.size(); ++i)
        if (const std::string more = AddressForm(program, args[i]); !more.empty())
          OpenAddressInNewTab(program, more);
      return;  // the address form keeps the designed placement and touches no file
    }
    StartWithProxy(program, args);
  }
  const ComponentRef edit = program.Main(mw::编辑框1);
  if (p.windows.GetText(edit).empty()) {
    WriteAddressBar(program, "about:Tabs");
    GoToAddress(program);
  }
  p.windows.Maximize(program.Main(""));
  // The stored home page is left alone: emptying it here would lose what the user saved.
  WriteSetting(program, Setting::BookmarkOffer, p.windows.GetText(edit));
}

}  // namespace kivo
