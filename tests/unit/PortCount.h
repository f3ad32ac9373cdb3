// A platform that counts every call the handlers make, by operation, and passes it on to the
// platform it wraps (the double): what a handler costs in port calls.
#pragma once

#include <map>
#include <string>

#include "platform/Platform.h"

namespace kivo::test {

// Passes a call on to the same role of the wrapped platform after counting it under its
// operation's name.
#define KIVO_COUNTED(role, result, name, params, args) \
  result name params override {                        \
    ++calls[#name];                                    \
    return inner.role.name args;                       \
  }

// Stands in for a platform by filling each of its roles itself. A call from a handler adds one to
// the entry for its operation and then goes on, with the same arguments, to the same role of the
// wrapped platform, whose result is returned. Behaviour is therefore that of the wrapped platform,
// and only the tally is added. Since one object plays all the roles, a single map holds the
// counts. To measure a stretch of work, call Reset first, run it, then read Total or Count.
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
                              public History,
                              public Suggestions,
                              public WebTools,
                              public ContentFilters,
                              public Sessions,
                              public Platform {
 public:
  // The same object is passed once for each role, each time seen as a different base class, so the
  // seventeen entries match the seventeen role classes listed before Platform. Platform comes last
  // among the bases, which means the role parts are already built when *this is handed to its
  // constructor. The members inner and calls are built only after that, so no operation may be
  // called through the roles while Platform is being constructed.
  explicit CountedPlatform(Platform& wrapped)
      : Platform(Roles{*this, *this, *this, *this, *this, *this, *this, *this, *this, *this, *this,
                       *this, *this, *this, *this, *this, *this}),
        inner(wrapped) {}

  // Held by reference and not owned, so the wrapped platform has to outlive this object.
  // Forwarding must name inner explicitly: this class inherits role members of the same names from
  // Platform, and those lead back to this object, so a call through them would count and call
  // itself without end.
  Platform& inner;
  // The key is the operation's bare name without its role, so operations that share a name share
  // an entry. Find exists both for windows and for history: one call to each makes Count("Find")
  // 2. An operation has no entry until its first call.
  std::map<std::string, int> calls;  // operation -> calls since the last Reset

  // Adds up the entries of all roles. After two calls to GetText and one to IniRead the total is
  // 3; with no calls since the last Reset it is 0. Operations are not weighted, so a cheap query
  // counts as much as a file write.
  int Total() const {
    int total = 0;
    for (const auto& [name, n] : calls) total += n;
    return total;
  }
  // Looks the name up with find and not with [], which would add an entry for a name never called
  // and could not be used in a const method. An operation that was not called gives 0, and so does
  // a misspelt name, so a check for 0 calls proves something only if the spelling matches the
  // method's.
  int Count(const std::string& operation) const {
    const auto it = calls.find(operation);
    return it == calls.end() ? 0 : it->second;
  }
  // Clears only the tally; the wrapped platform keeps its windows, tabs and files as they are.
  // Calls made while the program is set up, such as those to Bind, are counted like others, so
  // reset after the set-up and before the work to be measured.
  void Reset() { calls.clear(); }

  // Parameters and arguments each stand in their own parentheses, because the preprocessor would
  // otherwise split them at their commas. The arguments must repeat the parameters in order;
  // callbacks taken by value are moved on, as they are not needed here afterwards. The override in
  // the macro makes the compiler reject a line whose signature no longer matches its role. The
  // count goes up before the call is passed on, so a call during which further handlers run is
  // already counted when theirs are added. Calls the wrapped platform makes on itself do not pass
  // through here and are not counted.
  KIVO_COUNTED(windows, void, Bind,
               (const std::string& w, const std::string& c, Event e, Handler h),
               (w, c, e, std::move(h)))
  KIVO_COUNTED(windows, int, Run, (const std::string& w), (w))
  KIVO_COUNTED(windows, void, OpenModal, (const std::string& w), (w))
  KIVO_COUNTED(windows, void, CloseWindow, (ComponentRef w), (w))
  KIVO_COUNTED(windows, ComponentRef, Find, (const std::string& w, const std::string& c), (w, c))
  KIVO_COUNTED(windows, ComponentRef, Sender, (), ())
  KIVO_COUNTED(windows, void, Maximize, (ComponentRef w), (w))
  KIVO_COUNTED(windows, int, GetInt, (ComponentRef c, Prop p), (c, p))
  KIVO_COUNTED(windows, void, SetInt, (ComponentRef c, Prop p, int v), (c, p, v))
  KIVO_COUNTED(windows, std::string, GetText, (ComponentRef c), (c))
  KIVO_COUNTED(windows, void, SetText, (ComponentRef c, const std::string& t), (c, t))
  KIVO_COUNTED(windows, void, Focus, (ComponentRef c), (c))
  KIVO_COUNTED(windows, void, Raise, (ComponentRef c), (c))
  KIVO_COUNTED(windows, void, Destroy, (ComponentRef c), (c))
  KIVO_COUNTED(windows, void, SetStatusText, (ComponentRef s, int part, const std::string& t),
               (s, part, t))
  KIVO_COUNTED(windows, void, SetEditIcon, (ComponentRef e, EditIcon i, const std::string& t),
               (e, i, t))
  KIVO_COUNTED(windows, void, ShowIconNote,
               (ComponentRef e, const std::string& h, const std::string& t), (e, h, t))
  KIVO_COUNTED(windows, void, PopUpMenu, (ComponentRef c, const std::vector<std::string>& i),
               (c, i))

  KIVO_COUNTED(boxes, std::string, Address, (ComponentRef b), (b))
  KIVO_COUNTED(boxes, void, SetAddress, (ComponentRef b, const std::string& a), (b, a))
  KIVO_COUNTED(boxes, std::string, Title, (ComponentRef b), (b))
  KIVO_COUNTED(boxes, std::string, StatusText, (ComponentRef b), (b))
  KIVO_COUNTED(boxes, LoadState, Loading, (ComponentRef b), (b))
  KIVO_COUNTED(boxes, bool, ShowsDialog, (ComponentRef b), (b))
  KIVO_COUNTED(boxes, void, Act, (ComponentRef b, BrowseAction a), (b, a))
  KIVO_COUNTED(boxes, ComponentRef, CloneBrowseBox, (ComponentRef b), (b))
  KIVO_COUNTED(boxes, std::string, AddressName, (const std::string& a), (a))
  KIVO_COUNTED(boxes, PageConnection, Connection, (ComponentRef b), (b))
  KIVO_COUNTED(boxes, std::vector<PageVisited>, BackForwardList, (ComponentRef b, bool f), (b, f))
  KIVO_COUNTED(boxes, void, GoBackForward, (ComponentRef b, int steps), (b, steps))

  KIVO_COUNTED(strips, void, InsertTab, (ComponentRef t, int i, const std::string& c, int image),
               (t, i, c, image))
  KIVO_COUNTED(strips, void, RemoveTab, (ComponentRef t, int i), (t, i))
  KIVO_COUNTED(strips, int, TabCount, (ComponentRef t), (t))
  KIVO_COUNTED(strips, int, CurrentTab, (ComponentRef t), (t))
  KIVO_COUNTED(strips, void, SetCurrentTab, (ComponentRef t, int i), (t, i))
  KIVO_COUNTED(strips, int, CurrentTabLeft, (ComponentRef t), (t))
  KIVO_COUNTED(strips, void, SetTabCaption, (ComponentRef t, int i, const std::string& c),
               (t, i, c))
  KIVO_COUNTED(strips, void, SetTabTooltip, (ComponentRef t, int i, const std::string& c),
               (t, i, c))
  KIVO_COUNTED(strips, void, SetTabImage, (ComponentRef t, int i, int image), (t, i, image))
  KIVO_COUNTED(strips, int, AppendTabImage, (ComponentRef t, const std::string& b), (t, b))

  KIVO_COUNTED(ini, std::string, IniRead,
               (const std::string& p, const std::string& s, const std::string& k), (p, s, k))
  KIVO_COUNTED(ini, bool, IniWrite,
               (const std::string& p, const std::string& s, const std::string& k,
                const std::string& v),
               (p, s, k, v))
  KIVO_COUNTED(network, std::string, HttpGet, (const std::string& a), (a))
  KIVO_COUNTED(network, void, SetProcessProxy, (const std::string& l), (l))
  KIVO_COUNTED(desktop, void, MessageBox, (const std::string& t), (t))
  KIVO_COUNTED(desktop, bool, Confirm, (const std::string& t), (t))
  KIVO_COUNTED(desktop, void, OpenInDefaultBrowser, (const std::string& a), (a))
  KIVO_COUNTED(desktop, std::vector<std::string>, Arguments, (), ())
  KIVO_COUNTED(desktop, std::string, RunDirectory, (), ())
  KIVO_COUNTED(desktop, void, PrintError, (const std::string& l), (l))
  KIVO_COUNTED(desktop, std::string, LocalFileAddress, (const std::string& p), (p))

  KIVO_COUNTED(sleep, bool, PlayingAudio, (ComponentRef b), (b))
  KIVO_COUNTED(sleep, bool, GuardsLeaving, (ComponentRef b), (b))
  KIVO_COUNTED(sleep, bool, Sleep, (ComponentRef b), (b))
  KIVO_COUNTED(sleep, bool, Asleep, (ComponentRef b), (b))
  KIVO_COUNTED(sleep, void, Wake, (ComponentRef b), (b))
  KIVO_COUNTED(sleep, long long, NowMs, (), ())
  KIVO_COUNTED(sleep, long long, AwakeAfterShownMs, (), ())

  KIVO_COUNTED(finds, void, OpenFindBar, (ComponentRef b), (b))
  KIVO_COUNTED(finds, bool, FindBarShown, (ComponentRef b), (b))
  KIVO_COUNTED(finds, std::string, FindText, (ComponentRef b), (b))
  KIVO_COUNTED(finds, void, FindAgain, (ComponentRef b, bool backwards), (b, backwards))
  KIVO_COUNTED(tools, int, Zoom, (ComponentRef b), (b))
  KIVO_COUNTED(tools, void, SetZoom, (ComponentRef b, int percent), (b, percent))
  KIVO_COUNTED(tools, void, Print, (ComponentRef b), (b))
  KIVO_COUNTED(tools, FullscreenMode, Fullscreen, (ComponentRef w), (w))
  KIVO_COUNTED(tools, void, SetFullscreen, (ComponentRef w, bool on), (w, on))
  KIVO_COUNTED(tools, void, ConsumeInput, (), ())
  KIVO_COUNTED(tools, void, After, (int ms, std::function<void()> step), (ms, std::move(step)))

  KIVO_COUNTED(downloads, std::vector<Download>, DownloadList, (), ())
  KIVO_COUNTED(downloads, void, CancelDownload, (int id), (id))
  KIVO_COUNTED(downloads, void, OpenDownload, (int id), (id))
  KIVO_COUNTED(downloads, void, OpenDownloadFolder, (int id), (id))
  KIVO_COUNTED(rows, void, SetRows, (ComponentRef l, const std::vector<ListRow>& r), (l, r))
  KIVO_COUNTED(rows, void, SetTableRows, (ComponentRef t, const std::vector<TableRow>& r), (t, r))
  KIVO_COUNTED(rows, std::vector<int>, ChosenRows, (ComponentRef t), (t))
  KIVO_COUNTED(browsingData, void, ClearBrowsingData, (std::function<void(bool)> done),
               (std::move(done)))
  KIVO_COUNTED(history, void, RecordVisit,
               (const std::string& a, const std::string& t, const std::string& r), (a, t, r))
  KIVO_COUNTED(history, void, Retitle,
               (const std::string& a, const std::string& t, const std::string& r), (a, t, r))
  KIVO_COUNTED(history, std::vector<HistoryEntry>, Find,
               (const std::vector<std::string>& w, std::size_t n), (w, n))
  KIVO_COUNTED(history, std::vector<HistoryEntry>, Recent,
               (const std::vector<std::string>& w, std::size_t n), (w, n))
  KIVO_COUNTED(history, void, Forget, (std::int64_t id), (id))
  KIVO_COUNTED(history, void, ForgetAll, (), ())
  KIVO_COUNTED(history, void, OnChanged, (std::function<void()> c), (std::move(c)))
  KIVO_COUNTED(history, bool, TakeStartedAnew, (), ())
  KIVO_COUNTED(suggestions, void, ShowSuggestions,
               (ComponentRef e, const std::vector<SuggestionRow>& r), (e, r))
  KIVO_COUNTED(suggestions, int, ChosenSuggestion, (ComponentRef e), (e))
  KIVO_COUNTED(suggestions, void, ChooseSuggestion, (ComponentRef e, int row), (e, row))
  KIVO_COUNTED(webTools, void, ShowInspector, (ComponentRef b), (b))
  KIVO_COUNTED(webTools, bool, InspectorShown, (ComponentRef b), (b))
  KIVO_COUNTED(webTools, std::string, KeepSource, (ComponentRef b, const std::string& c), (b, c))
  KIVO_COUNTED(webTools, void, SavePage,
               (ComponentRef b, std::function<void(const SaveOutcome&)> d), (b, std::move(d)))
  KIVO_COUNTED(filters, void, SetBlocking, (bool on, const std::vector<std::string>& hosts),
               (on, hosts))
  KIVO_COUNTED(filters, void, OnPreparing, (std::function<void()> l), (std::move(l)))
  KIVO_COUNTED(filters, void, OfferSiteSwitch,
               (const std::string& off, const std::string& on,
                std::function<void(const std::string&)> c),
               (off, on, std::move(c)))
  KIVO_COUNTED(sessions, std::string, PreviousSession, (), ())
  KIVO_COUNTED(sessions, void, ForgetPrevious, (), ())
  KIVO_COUNTED(sessions, void, KeepSession, (std::function<std::string(bool)> c), (std::move(c)))
  KIVO_COUNTED(sessions, std::string, TabHistory, (ComponentRef b), (b))
  KIVO_COUNTED(sessions, void, SleepWith,
               (ComponentRef b, const std::string& a, const std::string& t, const std::string& h),
               (b, a, t, h))
  KIVO_COUNTED(sessions, void, OfferRestore,
               (ComponentRef w, const std::string& t, std::function<void(bool)> a),
               (w, t, std::move(a)))
  KIVO_COUNTED(sessions, void, WithdrawOffer, (ComponentRef w), (w))
  KIVO_COUNTED(sessions, bool, OfferShown, (ComponentRef w), (w))
};

#undef KIVO_COUNTED

}  // namespace kivo::test
