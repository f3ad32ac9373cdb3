// The process proxy list on any text: only the four schemes, each with a well-formed
// "host:port", every request asks the entry its scheme names (or socks, or none), and the
// list the command line builds from host and port parses back to exactly that host and port.
// Input: scheme NUL host NUL port NUL list.
#include <cctype>

#include "app/CommandLine.h"
#include "fuzz/FuzzInput.h"
#include "platform/gtk/net/ProxyList.h"

namespace {

using kivo::ProxyList;

bool WellFormedHostPort(const std::string& v) {
  const size_t colon = v.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  const std::string port = v.substr(colon + 1);
  if (port.empty() || port.size() > 5) return false;
  for (char c : port)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  const int n = std::stoi(port);
  if (n < 1 || n > 65535) return false;
  for (char c : v)
    if (std::isspace(static_cast<unsigned char>(c)) || c == ';' || c == '=' || c == '/')
      return false;
  return true;
}

bool SimpleHost(const std::string& host) {
  if (host.empty()) return false;
  for (char c : host)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_')
      return false;
  return true;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void CheckList(const ProxyList& list, const std::string& scheme) {
  for (const auto& [name, value] : list.byScheme) {
    FUZZ_CHECK(name == "ftp" || name == "http" || name == "https" || name == "socks");
    FUZZ_CHECK(WellFormedHostPort(value));
  }
  FUZZ_CHECK(list.Empty() == list.byScheme.empty());
  const std::string key = Lower(scheme);
  const std::string uri = list.UriFor(scheme);
  const auto own = list.byScheme.find(key);
  const auto socks = list.byScheme.find("socks");
  if (key != "socks" && own != list.byScheme.end())
    FUZZ_CHECK(uri == "http://" + own->second);
  else if (socks != list.byScheme.end())
    FUZZ_CHECK(uri == "socks5h://" + socks->second);
  else
    FUZZ_CHECK(uri.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> f = kivo::fuzz::Fields(data, size, 3);
  const std::string& scheme = f[0];
  const std::string& host = f[1];
  const std::string& port = f[2];

  const ProxyList parsed = ProxyList::Parse(f[3]);
  CheckList(parsed, scheme);
  // Parsing is stable: the entries written back as a list give the same entries.
  std::string again;
  for (const auto& [name, value] : parsed.byScheme) again += name + "= " + value + ";";
  FUZZ_CHECK(ProxyList::Parse(again).byScheme == parsed.byScheme);

  // The command line's list: four entries of one host:port, or none when that is no proxy
  // (a ';' in the argument starts entries of its own, which the caption then shows too).
  const ProxyList fromArgs = ProxyList::Parse(kivo::ProxyListText(host, port));
  CheckList(fromArgs, scheme);
  if ((host + port).find(';') == std::string::npos && !fromArgs.Empty()) {
    FUZZ_CHECK(fromArgs.byScheme.size() == 4);
    for (const auto& entry : fromArgs.byScheme)
      FUZZ_CHECK(entry.second == fromArgs.byScheme.at("http"));
  }
  if (SimpleHost(host) && port.find(':') == std::string::npos &&
      WellFormedHostPort(host + ":" + port)) {
    FUZZ_CHECK(fromArgs.byScheme.size() == 4);
    for (const auto& entry : fromArgs.byScheme) FUZZ_CHECK(entry.second == host + ":" + port);
  }
  return 0;
}
