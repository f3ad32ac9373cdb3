// Choosing, creating and closing tabs, kept in step with the browser list.
#include "tabs/TabSet.h"

#include "memory/TabSleep.h"
#include "platform/Text.h"
#include "tabs/ClosedTabs.h"
#include "ui/MainWindow.h"

namespace kivo {

namespace mw = ui::MainWindow;

namespace {

constexpr const char* kStrip = mw::高级选择夹1;
constexpr const char* kNewTabCaption = "新建选项卡         ";  // 19 bytes, as every page caption

}  // namespace

void ShowTab(Program& program, ComponentRef box, TabShow how) {
  Platform& p = program.platform;
  ShowFrontPage(program, box);
  // Shown first, then focused: keys typed next go to the page the user sees.
  p.windows.Raise(box);
  if (how == TabShow::Opened) return;
  if (!OfferAddressBar(program, program.front.address)) p.windows.Focus(box);
}

void SetWindowCaption(Program& program, const std::string& title) {
  program.front.title = title;
  RenderFrontPage(program);
}

bool OfferAddressBar(Program& program, const std::string& address) {
  if (address != "about:Tabs") return false;
  Platform& p = program.platform;
  const ComponentRef edit = program.Main(mw::编辑框1);
  p.windows.Focus(edit);
  p.windows.SetInt(edit, Prop::SelLength, text::Len(address));
  return true;
}

int TabOf(Program& program, ComponentRef box) {
  const BrowserListType& list = program.globals.BrowserList;
  for (int k = 1; k <= list.Length(); ++k)
    if (list.Element(k) == box) return k - 1;
  return -1;
}

namespace {

// Tab position shows box, made current when select: the browser list gains it.
void InsertPageTab(Program& program, int position, ComponentRef box, const std::string& address,
                   bool select) {
  Platform& p = program.platform;
  const ComponentRef first = program.Main(mw::超文本浏览框1);
  const ComponentRef strip = program.Main(kStrip);
  program.globals.BrowserList.Insert(position + 1, box);
  p.strips.InsertTab(strip, position, kNewTabCaption, 0);
  if (select) p.strips.SetCurrentTab(strip, position);
  if (select) NoteTabShown(program, box);  // a tab opened behind the others was never shown
  if (!address.empty()) p.boxes.SetAddress(box, address);
  p.windows.SetInt(box, Prop::Visible, 1);
  p.windows.SetInt(box, Prop::Width, p.windows.GetInt(first, Prop::Width));
  p.windows.SetInt(box, Prop::Height, p.windows.GetInt(first, Prop::Height));
}

}  // namespace

ComponentRef CreatePageTab(Program& program, int position, const std::string& address,
                           bool select) {
  const ComponentRef first = program.Main(mw::超文本浏览框1);
  const ComponentRef box = program.platform.boxes.CloneBrowseBox(first);
  // The empty text loads nothing, as writing it to a box does.
  InsertPageTab(program, position, box, address, select);
  return box;
}

void SelectTab(Program& program, int k) {
  Platform& p = program.platform;
  if (k == p.strips.TabCount(program.Main(kStrip)) - 1) CreatePageTab(program, k, "about:Tabs");
  const ComponentRef box = program.globals.BrowserList.Element(k + 1);
  if (!box.Valid()) return;
  NoteTabShown(program, box);
  // Shown as it was put to sleep, then woken: caption and address stay while it loads.
  ShowTab(program, box, TabShow::Chosen);
  if (WakeTab(program, box)) FollowPage(program, box);
}

namespace {

// Closes tab k unless it is tab 0 or the trailing tab: the left neighbour follows when it was
// the current tab, else the current tab stays in front.
void CloseTabAt(Program& program, int k) {
  Platform& p = program.platform;
  const ComponentRef strip = program.Main(kStrip);
  const int current = p.strips.CurrentTab(strip);
  const int n = p.strips.TabCount(strip);
  if (k <= 0 || k >= n - 1) return;  // tab 0 and the trailing tab stay
  RememberClosedTab(program, k);
  ForgetTab(program, program.globals.BrowserList.Element(k + 1));
  p.windows.Destroy(program.globals.BrowserList.Element(k + 1));
  program.globals.BrowserList.Remove(k + 1);
  p.strips.RemoveTab(strip, k);
  if (k != current) {
    // Behind the tab in front: that tab, the address bar and what the user types there stay.
    p.strips.SetCurrentTab(strip, current > k ? current - 1 : current);
    return;
  }
  p.strips.SetCurrentTab(strip, k - 1);
  SelectTab(program, p.strips.CurrentTab(strip));
}

}  // namespace

void CloseCurrentTab(Program& program) {
  CloseTabAt(program, program.platform.strips.CurrentTab(program.Main(kStrip)));
}

bool OnNewWindowRequest(Program& program, const std::string& requestedAddress,
                        ComponentRef madeBox) {
  Platform& p = program.platform;
  // The address the request carries; the status text only when it carries none.
  const std::string address =
      requestedAddress.empty() ? p.boxes.StatusText(p.windows.Sender()) : requestedAddress;
  if (!madeBox.Valid()) {
    OpenAddressInNewTab(program, address);
    return false;
  }
  const int position = p.strips.TabCount(program.Main(kStrip)) - 1;
  // The box already loads what the page asked for; only a request without an address
  // takes the link under the pointer.
  InsertPageTab(program, position, madeBox, requestedAddress.empty() ? address : "", true);
  ShowTab(program, madeBox, TabShow::Opened);
  return false;
}

void OnPageCloseRequest(Program& program) {
  const int tab = TabOf(program, program.platform.windows.Sender());
  if (tab > 0) CloseTabAt(program, tab);
}

void OpenAddressInNewTab(Program& program, const std::string& address) {
  Platform& p = program.platform;
  const int position = p.strips.TabCount(program.Main(kStrip)) - 1;
  CreatePageTab(program, position, address);
  ShowTab(program, program.globals.BrowserList.Element(position + 1), TabShow::Opened);
}

void PlaceCloseButton(Program& program) {
  Platform& p = program.platform;
  const ComponentRef strip = program.Main(kStrip);
  // Where the current tab's header really is, so the button stays on it once the strip has
  // scrolled; 143 x index while nothing has.
  p.windows.SetInt(program.Main(mw::图形按钮6), Prop::Left,
                   p.strips.CurrentTabLeft(strip) + p.windows.GetInt(strip, Prop::Left) + 130);
}

void OpenNewTab(Program& program) {
  const ComponentRef strip = program.Main(kStrip);
  const int trailing = program.platform.strips.TabCount(strip) - 1;
  program.platform.strips.SetCurrentTab(strip, trailing);
  SelectTab(program, trailing);
}

void BindTabSet(Program& program) {
  Platform& p = program.platform;
  p.windows.Bind(kMainWindow, kStrip, Event::TabChosen,
                 [&program](const EventArgs& e) { SelectTab(program, e.index); });
  p.windows.Bind(kMainWindow, kStrip, Event::DoubleClicked,
                 [&program](const EventArgs&) { CloseCurrentTab(program); });
  p.windows.Bind(kMainWindow, mw::图形按钮6, Event::Clicked,
                 [&program](const EventArgs&) { CloseCurrentTab(program); });
  p.windows.Bind(kMainWindow, kStrip, Event::TabsChanged,
                 [&program](const EventArgs&) { PlaceCloseButton(program); });
  p.windows.Bind(kMainWindow, mw::超文本浏览框1, Event::NewWindowRequested,
                 [&program](const EventArgs& e) { OnNewWindowRequest(program, e.address, e.box); });
  p.windows.Bind(kMainWindow, mw::超文本浏览框1, Event::CloseRequested,
                 [&program](const EventArgs&) { OnPageCloseRequest(program); });
}

}  // namespace kivo
