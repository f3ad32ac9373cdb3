// The key table and the mouse bindings.
#include "app/Keys.h"

#include "history/HistoryWindow.h"
#include "nav/Suggest.h"
#include "nav/Toolbar.h"
#include "pagetools/Find.h"
#include "pagetools/PageCommands.h"
#include "pagetools/WebTools.h"
#include "pagetools/Zoom.h"
#include "settings/Bookmark.h"
#include "tabs/ClosedTabs.h"
#include "tabs/TabMoves.h"
#include "tabs/TabSet.h"
#include "ui/MainWindow.h"

namespace kivo {

namespace mw = ui::MainWindow;

namespace {

// Virtual-key codes.
constexpr int kTab = 9;
constexpr int kEscape = 27;
constexpr int kPageUp = 33;
constexpr int kPageDown = 34;
constexpr int kHome = 36;
constexpr int kLeft = 37;
constexpr int kRight = 39;
constexpr int kPad0 = 0x60;
constexpr int kPadPlus = 107;
constexpr int kPadMinus = 109;
constexpr int kF3 = 0x72;
constexpr int kF4 = 0x73;
constexpr int kF5 = 0x74;
constexpr int kF6 = 0x75;
constexpr int kF11 = 0x7A;
constexpr int kF12 = 0x7B;
constexpr int kPlus = 187;  // the "=" and "+" key
constexpr int kMinus = 189;

// A command that always takes its key.
template <void (*command)(Program&)>
bool Always(Program& program) {
  command(program);
  return true;
}

template <BrowseAction action>
bool Browse(Program& program) {
  BrowseCurrent(program, action);
  return true;
}

template <bool backwards>
bool FindStep(Program& program) {
  FindNextMatch(program, backwards);
  return true;
}

// The page's source in a tab of its own, before the trailing tab.
void ViewSourceOf(Program& program, ComponentRef box) {
  const std::string address = KeepPageSource(program, box);
  if (!address.empty()) OpenAddressInNewTab(program, address);
}

void ViewSource(Program& program) {
  ViewSourceOf(program, program.CurrentBrowseBox());
}

template <int n>
bool TabNumber(Program& program) {
  ChooseTabNumber(program, n);
  return true;
}

// The browser's own keys: they act before the page sees them, whatever the page does with
// keys, so a page can never keep the user from opening, closing or leaving a tab, the address
// bar or the whole screen. Back and forward are here too: WebKit takes Alt and the arrows for
// itself, so a page never leaves them. So are reload and Esc, the way out of a page whose
// script never lets go (a loop of dialogs, a loop that never ends), which would hold them;
// Esc declines, and goes on to the page, unless the page loads, shows a dialog or has the
// whole screen. The inspector, the page's source and saving the page are the browser's too:
// a page must not hide itself from them. A key that joins them (reopening a closed tab,
// quitting) is listed here once it is bound.
constexpr KeyBinding kBrowsersOwnKeys[] = {
    {'T', kCtrl, Always<OpenNewTab>},
    {'T', kCtrl | kShift, Always<ReopenClosedTab>},
    {'W', kCtrl, Always<CloseCurrentTab>},
    {kF4, kCtrl, Always<CloseCurrentTab>},
    {kTab, kCtrl, Always<ChooseNextTab>},
    {kPageDown, kCtrl, Always<ChooseNextTab>},
    {kTab, kCtrl | kShift, Always<ChoosePreviousTab>},
    {kPageUp, kCtrl, Always<ChoosePreviousTab>},
    {'L', kCtrl, Always<FocusAddressBar>},
    {'D', kAlt, Always<FocusAddressBar>},
    {kF6, 0, Always<FocusAddressBar>},
    {kLeft, kAlt, Browse<BrowseAction::Back>},
    {kRight, kAlt, Browse<BrowseAction::Forward>},
    {kF5, 0, Browse<BrowseAction::Reload>},
    {'R', kCtrl, Browse<BrowseAction::Reload>},
    {kF5, kShift, Browse<BrowseAction::ReloadBypassingCache>},
    {'R', kCtrl | kShift, Browse<BrowseAction::ReloadBypassingCache>},
    {kEscape, 0, Escape},
    {kF11, 0, Always<ToggleFullscreen>},
    {kF12, 0, Always<ShowInspector>},
    {'I', kCtrl | kShift, Always<ShowInspector>},
    {'U', kCtrl, Always<ViewSource>},
    {'S', kCtrl, Always<SavePage>},
};

// The other keys go to a page with the focus first, as a web editor's own Ctrl+F or Ctrl+D
// must; they act here only when the page leaves them. The editing keys of the address bar
// (Ctrl+A, Home, End, the arrows, ...) are not here, so they keep their meaning there.
constexpr KeyBinding kKeys[] = {
    {'1', kCtrl, TabNumber<1>},
    {'2', kCtrl, TabNumber<2>},
    {'3', kCtrl, TabNumber<3>},
    {'4', kCtrl, TabNumber<4>},
    {'5', kCtrl, TabNumber<5>},
    {'6', kCtrl, TabNumber<6>},
    {'7', kCtrl, TabNumber<7>},
    {'8', kCtrl, TabNumber<8>},
    {'9', kCtrl, Always<ChooseLastTab>},
    {kHome, kAlt, Always<GoHome>},
    {'D', kCtrl, Always<AddBookmark>},
    {kPlus, kCtrl, Always<ZoomIn>},
    {kPlus, kCtrl | kShift, Always<ZoomIn>},
    {kPadPlus, kCtrl, Always<ZoomIn>},
    {kMinus, kCtrl, Always<ZoomOut>},
    {kPadMinus, kCtrl, Always<ZoomOut>},
    {'0', kCtrl, Always<ZoomReset>},
    {kPad0, kCtrl, Always<ZoomReset>},
    {'F', kCtrl, Always<OpenFind>},
    {kF3, 0, FindStep<false>},
    {kF3, kShift, FindStep<true>},
    {'P', kCtrl, Always<PrintPage>},
    {'H', kCtrl, Always<OpenHistoryWindow>},
};

template <size_t n>
const KeyBinding* Find(const KeyBinding (&table)[n], int keyCode, int modifiers) {
  for (const KeyBinding& k : table)
    if (k.keyCode == keyCode && k.modifiers == modifiers) return &k;
  return nullptr;
}

void RunKey(Program& program, const KeyBinding* k) {
  if (k && k->action(program)) program.platform.tools.ConsumeInput();
}

// The mouse's extra buttons, pressed anywhere in the window.
constexpr struct {
  int button;
  BrowseAction action;
} kButtons[] = {{8, BrowseAction::Back}, {9, BrowseAction::Forward}};

void OnButtonPressed(Program& program, const EventArgs& e) {
  for (const auto& b : kButtons)
    if (b.button == e.index && e.modifiers == 0) {
      BrowseCurrent(program, b.action);
      program.platform.tools.ConsumeInput();
      return;
    }
}

// Ctrl and the wheel over the page: away from the user zooms in.
void OnWheelTurned(Program& program, const EventArgs& e) {
  if (e.modifiers != kCtrl || e.index == 0) return;
  if (e.index > 0)
    ZoomIn(program);
  else
    ZoomOut(program);
  program.platform.tools.ConsumeInput();
}

}  // namespace

const KeyBinding* KeyFor(int keyCode, int modifiers) {
  const KeyBinding* own = BrowsersOwnKey(keyCode, modifiers);
  return own ? own : Find(kKeys, keyCode, modifiers);
}

const KeyBinding* BrowsersOwnKey(int keyCode, int modifiers) {
  return Find(kBrowsersOwnKeys, keyCode, modifiers);
}

void OnKeyPressed(Program& program, const EventArgs& key) {
  // While the address bar's suggestion list is shown, the keys that move in it are its own.
  if (!key.toPage && SuggestionKey(program, key)) return program.platform.tools.ConsumeInput();
  // On its way to a page, a key is the page's first, unless it is one of the browser's own.
  RunKey(program, key.toPage ? BrowsersOwnKey(key.keyCode, key.modifiers)
                             : KeyFor(key.keyCode, key.modifiers));
}

void OnPageKeyLeft(Program& program, const EventArgs& key) {
  // One of the browser's own that reached the page had been declined already.
  if (!BrowsersOwnKey(key.keyCode, key.modifiers))
    RunKey(program, KeyFor(key.keyCode, key.modifiers));
}

void BindPageTools(Program& program) {
  Platform& p = program.platform;
  p.windows.Bind(kMainWindow, "", Event::KeyPressed,
                 [&program](const EventArgs& e) { OnKeyPressed(program, e); });
  p.windows.Bind(kMainWindow, mw::超文本浏览框1, Event::PageKeyLeft,
                 [&program](const EventArgs& e) { OnPageKeyLeft(program, e); });
  p.windows.Bind(kMainWindow, "", Event::ButtonPressed,
                 [&program](const EventArgs& e) { OnButtonPressed(program, e); });
  p.windows.Bind(kMainWindow, mw::超文本浏览框1, Event::WheelTurned,
                 [&program](const EventArgs& e) { OnWheelTurned(program, e); });
  p.windows.Bind(kMainWindow, mw::超文本浏览框1, Event::LinkForNewTab,
                 [&program](const EventArgs& e) { OpenInBackgroundTab(program, e.address); });
  p.windows.Bind(
      kMainWindow, mw::超文本浏览框1, Event::PageCommitted,
      [&program](const EventArgs&) { ApplySiteZoom(program, program.platform.windows.Sender()); });
  p.windows.Bind(kMainWindow, mw::高级选择夹1, Event::TabMiddleClicked,
                 [&program](const EventArgs& e) { CloseTab(program, e.index); });
  p.windows.Bind(kMainWindow, mw::菜单打印, Event::Clicked,
                 [&program](const EventArgs&) { PrintPage(program); });
  p.windows.Bind(kMainWindow, mw::超文本浏览框1, Event::SourceAsked, [&program](const EventArgs&) {
    ViewSourceOf(program, program.platform.windows.Sender());
  });
  p.windows.Bind(kMainWindow, mw::菜单网页另存为, Event::Clicked,
                 [&program](const EventArgs&) { SavePage(program); });
}

}  // namespace kivo
