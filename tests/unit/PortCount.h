// A platform that counts every call the handlers make, by operation, and passes it on to the
// double: what a handler costs in port calls.
#pragma once

#include <map>
#include <string>

#include "tests/support/FakePlatform.h"

namespace kivo::test {

// Passes a call on to the double after counting it under its operation's name.
#define KIVO_COUNTED(result, name, params, args) \
  result name params override {                  \
    ++calls[#name];                              \
    return fake.name args;                       \
  }

class CountedPlatform final : public Windows,
                              public BrowseBoxes,
                              public TabStrips,
                              public IniFiles,
                              public Network,
                              public Desktop,
                              public TabSleep,
                              public PageFinds,
                              public PageTools,
                              public Downloads,
                              public RowLists,
                              public BrowsingData,
                              public Platform {
 public:
  explicit CountedPlatform(FakePlatform& f)
      : Platform(Roles{*this, *this, *this, *this, *this, *this, *this, *this, *this, *this, *this,
                       *this}),
        fake(f) {}

  FakePlatform& fake;
  std::map<std::string, int> calls;  // operation -> calls since the last Reset

  int Total() const {
    int total = 0;
    for (const auto& [name, n] : calls) total += n;
    return total;
  }
  int Count(const std::string& operation) const {
    const auto it = calls.find(operation);
    return it == calls.end() ? 0 : it->second;
  }
  void Reset() { calls.clear(); }

  KIVO_COUNTED(void, Bind, (const std::string& w, const std::string& c, Event e, Handler h),
               (w, c, e, std::move(h)))
  KIVO_COUNTED(int, Run, (const std::string& w), (w))
  KIVO_COUNTED(void, OpenModal, (const std::string& w), (w))
  KIVO_COUNTED(void, CloseWindow, (ComponentRef w), (w))
  KIVO_COUNTED(ComponentRef, Find, (const std::string& w, const std::string& c), (w, c))
  KIVO_COUNTED(ComponentRef, Sender, (), ())
  KIVO_COUNTED(void, Maximize, (ComponentRef w), (w))
  KIVO_COUNTED(int, GetInt, (ComponentRef c, Prop p), (c, p))
  KIVO_COUNTED(void, SetInt, (ComponentRef c, Prop p, int v), (c, p, v))
  KIVO_COUNTED(std::string, GetText, (ComponentRef c), (c))
  KIVO_COUNTED(void, SetText, (ComponentRef c, const std::string& t), (c, t))
  KIVO_COUNTED(void, Focus, (ComponentRef c), (c))
  KIVO_COUNTED(void, Raise, (ComponentRef c), (c))
  KIVO_COUNTED(void, Destroy, (ComponentRef c), (c))
  KIVO_COUNTED(void, SetStatusText, (ComponentRef s, int part, const std::string& t), (s, part, t))

  KIVO_COUNTED(std::string, Address, (ComponentRef b), (b))
  KIVO_COUNTED(void, SetAddress, (ComponentRef b, const std::string& a), (b, a))
  KIVO_COUNTED(std::string, Title, (ComponentRef b), (b))
  KIVO_COUNTED(std::string, StatusText, (ComponentRef b), (b))
  KIVO_COUNTED(LoadState, Loading, (ComponentRef b), (b))
  KIVO_COUNTED(void, Act, (ComponentRef b, BrowseAction a), (b, a))
  KIVO_COUNTED(ComponentRef, CloneBrowseBox, (ComponentRef b), (b))

  KIVO_COUNTED(void, InsertTab, (ComponentRef t, int i, const std::string& c, int image),
               (t, i, c, image))
  KIVO_COUNTED(void, RemoveTab, (ComponentRef t, int i), (t, i))
  KIVO_COUNTED(int, TabCount, (ComponentRef t), (t))
  KIVO_COUNTED(int, CurrentTab, (ComponentRef t), (t))
  KIVO_COUNTED(void, SetCurrentTab, (ComponentRef t, int i), (t, i))
  KIVO_COUNTED(int, CurrentTabLeft, (ComponentRef t), (t))
  KIVO_COUNTED(void, SetTabCaption, (ComponentRef t, int i, const std::string& c), (t, i, c))
  KIVO_COUNTED(void, SetTabTooltip, (ComponentRef t, int i, const std::string& c), (t, i, c))
  KIVO_COUNTED(void, SetTabImage, (ComponentRef t, int i, int image), (t, i, image))
  KIVO_COUNTED(int, AppendTabImage, (ComponentRef t, const std::string& b), (t, b))

  KIVO_COUNTED(std::string, IniRead,
               (const std::string& p, const std::string& s, const std::string& k), (p, s, k))
  KIVO_COUNTED(bool, IniWrite,
               (const std::string& p, const std::string& s, const std::string& k,
                const std::string& v),
               (p, s, k, v))
  KIVO_COUNTED(std::string, HttpGet, (const std::string& a), (a))
  KIVO_COUNTED(void, SetProcessProxy, (const std::string& l), (l))
  KIVO_COUNTED(void, MessageBox, (const std::string& t), (t))
  KIVO_COUNTED(bool, Confirm, (const std::string& t), (t))
  KIVO_COUNTED(void, OpenInDefaultBrowser, (const std::string& a), (a))
  KIVO_COUNTED(std::vector<std::string>, Arguments, (), ())
  KIVO_COUNTED(std::string, RunDirectory, (), ())
  KIVO_COUNTED(void, PrintError, (const std::string& l), (l))
  KIVO_COUNTED(std::string, LocalFileAddress, (const std::string& p), (p))

  KIVO_COUNTED(bool, PlayingAudio, (ComponentRef b), (b))
  KIVO_COUNTED(bool, GuardsLeaving, (ComponentRef b), (b))
  KIVO_COUNTED(bool, Sleep, (ComponentRef b), (b))
  KIVO_COUNTED(bool, Asleep, (ComponentRef b), (b))
  KIVO_COUNTED(void, Wake, (ComponentRef b), (b))
  KIVO_COUNTED(long long, NowMs, (), ())
  KIVO_COUNTED(long long, AwakeAfterShownMs, (), ())

  KIVO_COUNTED(void, OpenFindBar, (ComponentRef b), (b))
  KIVO_COUNTED(bool, FindBarShown, (ComponentRef b), (b))
  KIVO_COUNTED(std::string, FindText, (ComponentRef b), (b))
  KIVO_COUNTED(void, FindAgain, (ComponentRef b, bool backwards), (b, backwards))
  KIVO_COUNTED(int, Zoom, (ComponentRef b), (b))
  KIVO_COUNTED(void, SetZoom, (ComponentRef b, int percent), (b, percent))
  KIVO_COUNTED(void, Print, (ComponentRef b), (b))
  KIVO_COUNTED(FullscreenMode, Fullscreen, (ComponentRef w), (w))
  KIVO_COUNTED(void, SetFullscreen, (ComponentRef w, bool on), (w, on))
  KIVO_COUNTED(void, ConsumeInput, (), ())
  KIVO_COUNTED(void, After, (int ms, std::function<void()> step), (ms, std::move(step)))

  KIVO_COUNTED(std::vector<Download>, DownloadList, (), ())
  KIVO_COUNTED(void, CancelDownload, (int id), (id))
  KIVO_COUNTED(void, OpenDownload, (int id), (id))
  KIVO_COUNTED(void, OpenDownloadFolder, (int id), (id))
  KIVO_COUNTED(void, SetRows, (ComponentRef l, const std::vector<ListRow>& r), (l, r))
  KIVO_COUNTED(void, ClearBrowsingData, (std::function<void(bool)> done), (std::move(done)))
};

#undef KIVO_COUNTED

}  // namespace kivo::test
