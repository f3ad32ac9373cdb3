// The command line's three forms on any arguments, through every handler on the in-memory
// double: the address form opens its first address in the first tab and each further address
// in a tab of its own, in order, touches no file and installs no proxy; the proxy form opens
// one tab and installs exactly the list of the first two ':' pieces when they are a host and a
// port, or nothing and says why; the window caption claims a proxy only when one is installed.
// Input: title NUL arguments, NUL-separated (no bytes after the title: no arguments).
#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/SearchCheck.h"
#include "platform/ProxyAddress.h"
#include "platform/Text.h"
#include "tests/support/FakePlatform.h"

namespace {

using namespace kivo;

// The double knows no local files, so only "http" and "file:" make the address form.
bool IsAddressForm(const std::string& argument) {
  return text::Left(argument, 4) == "http" || text::Left(argument, 5) == "file:";
}

// What GoToAddress makes of a typed address: "http://" in front of one without ':', unless it
// holds a space, which is searched.
bool FixedUp(const std::string& loaded, const std::string& typed) {
  if (fuzz::Searched(typed)) return fuzz::IsSearchFor(loaded, typed);
  return loaded == (typed.find(':') == std::string::npos ? "http://" + typed : typed);
}

std::vector<std::string> Arguments(const std::string& rest) {
  std::vector<std::string> args;
  if (rest.empty()) return args;
  size_t from = 0;
  for (;;) {
    const size_t nul = rest.find('\0', from);
    args.push_back(rest.substr(from, nul == std::string::npos ? std::string::npos : nul - from));
    if (nul == std::string::npos || args.size() == 4) return args;
    from = nul + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> f = fuzz::Fields(data, size, 1);
  const std::string& title = f[0];
  const std::vector<std::string> args = Arguments(f[1]);

  test::FakePlatform fake;
  Program program(fake);
  BindAllWindows(program);
  fake.arguments = args;
  fake.Start("MainWindow");

  const ComponentRef box = fake.MainRef(test::Gb("超文本浏览框1"));
  const std::string address = fake.Control(box).addressAsked;
  const std::string& caption = program.globals.ProxyCaption;
  const BrowserListType& tabs = program.globals.BrowserList;
  FUZZ_CHECK(tabs.Element(1) == box);

  if (!args.empty() && IsAddressForm(args[0])) {
    FUZZ_CHECK(FixedUp(address, args[0]));
    // Each further address has a tab of its own, as given; what is no address has none.
    int k = 1;
    for (size_t i = 1; i < args.size(); ++i) {
      if (!IsAddressForm(args[i])) continue;
      FUZZ_CHECK(++k <= tabs.Length());
      FUZZ_CHECK(fake.Control(tabs.Element(k)).addressAsked == args[i]);
    }
    FUZZ_CHECK(tabs.Length() == k);
    FUZZ_CHECK(fake.proxyList.empty() && caption.empty());
    FUZZ_CHECK(fake.iniStore.empty());
    FUZZ_CHECK(!fake.maximized);
  } else {
    FUZZ_CHECK(tabs.Length() == 1);
    if (!args.empty()) {
      const std::vector<std::string> pieces = text::Split(args[0], ":");
      if (pieces.size() >= 2 && proxy::IsHost(pieces[0]) && proxy::IsPort(pieces[1])) {
        FUZZ_CHECK(fake.proxyList == "ftp= " + pieces[0] + ":" + pieces[1] + ";http= " + pieces[0] +
                                         ":" + pieces[1] + ";https= " + pieces[0] + ":" +
                                         pieces[1] + ";socks= " + pieces[0] + ":" + pieces[1]);
        FUZZ_CHECK(caption == args[0]);
        FUZZ_CHECK(fake.errors.empty());
      } else {
        FUZZ_CHECK(fake.proxyList.empty() && caption.empty());
        FUZZ_CHECK(fake.errors.size() == 1);
        FUZZ_CHECK(fake.errors[0].find(args[0]) != std::string::npos);
      }
    }
    const bool withAddress = args.size() >= 2 && !args[1].empty();
    FUZZ_CHECK(withAddress ? FixedUp(address, args[1]) : address == "about:Tabs");
    FUZZ_CHECK(fake.maximized);
    const std::string edit = fake.windows.GetText(fake.MainRef(test::Gb("编辑框1")));
    FUZZ_CHECK(fake.ini.IniRead(fake.runDirectory + "/Collection.ini", test::Gb("收藏夹配置"),
                                test::Gb("收藏确认")) == edit);
  }

  // The page in front brings its title (none: the caption names its host): the caption shows
  // the proxy only when one is in force.
  fake.PageLoaded(program.CurrentBrowseBox(), "http://127.0.0.1/", title);
  const std::string shown = fake.windows.GetText(fake.MainRef(""));
  const std::string product = " - " + test::Gb("KIVO浏览器M1");
  const std::string named = title.empty() ? "127.0.0.1" : title;
  if (fake.proxyList.empty())
    FUZZ_CHECK(shown == named + product);
  else
    FUZZ_CHECK(shown == named + " - " + caption + product);
  return 0;
}
