// The tab strip and the browser list: one browse box per page tab, and the trailing tab that
// opens new ones.
#pragma once

#include <string>

#include "core/Program.h"

namespace kivo {

void BindTabSet(Program& program);

// The user chose tab k; the trailing tab opens a new page tab on "about:Tabs".
void SelectTab(Program& program, int k);
// Ctrl+T: the same as choosing the trailing tab.
void OpenNewTab(Program& program);
// A new page tab at position with its own browse box, made current (unless select is false:
// a tab opened in the background), loading address; its box.
ComponentRef CreatePageTab(Program& program, int position, const std::string& address,
                           bool select = true);
// Closes the current tab unless it is tab 0 or the trailing tab; its left neighbour follows.
void CloseCurrentTab(Program& program);
// A page asked for a new window: its address opens in a new tab instead, in the box already
// made for it when there is one (that box loads the page itself).
bool OnNewWindowRequest(Program& program, const std::string& requestedAddress,
                        ComponentRef madeBox = {});
// A page asked to close its window (a pop-up that is done): its tab closes, as the user
// would close it; tab 0 stays.
void OnPageCloseRequest(Program& program);
void OpenAddressInNewTab(Program& program, const std::string& address);
// Keeps the close button over the current tab (tabs are 143 pixels apart).
void PlaceCloseButton(Program& program);
enum class TabShow {
  Chosen,  // the user chose it: raised, and the page (or, on "about:Tabs", the address bar) focused
  Opened,  // a new tab for a page's request: raised, the focus stays
};
// The window follows the page in box: caption, address bar and status line, raise and focus as
// how says; on "about:Tabs" the address bar is focused with its text selected.
void ShowTab(Program& program, ComponentRef box, TabShow how);
// The window caption: page title, the proxy when one is in force, and the brand.
void SetWindowCaption(Program& program, const std::string& title);
// On "about:Tabs", a new tab's address, the address bar takes the focus with its whole text
// selected, ready to be typed over; true when it did.
bool OfferAddressBar(Program& program, const std::string& address);
// The tab that shows box, or -1 when it has none any more.
int TabOf(Program& program, ComponentRef box);

}  // namespace kivo
