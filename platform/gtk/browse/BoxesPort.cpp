// Browse boxes as the handlers see them.
#include "platform/gtk/browse/BoxesPort.h"

#include <glib.h>

#include "platform/AddressName.h"

#include "platform/gtk/Convert.h"
#include "platform/gtk/windows/PageArea.h"

namespace kivo::gtk {

// A ref that names no box gives the same empty string as a box whose view has no address yet. A
// sleeping box answers with the address it kept.
std::string BoxesPort::Address(ComponentRef box) {
  auto* b = m_registry.Box(box);
  return b ? FromUtf8(b->Address()) : std::string();
}

void BoxesPort::SetAddress(ComponentRef box, const std::string& address) {
  // Load ignores an empty address. For any other it ends the page's open dialogs before it shows
  // the tabs page or starts the load.
  if (auto* b = m_registry.Box(box)) b->Load(ToUtf8(address));
}

std::string BoxesPort::Title(ComponentRef box) {
  auto* b = m_registry.Box(box);
  return b ? FromUtf8(b->Title()) : std::string();
}

std::string BoxesPort::StatusText(ComponentRef box) {
  auto* b = m_registry.Box(box);
  return b ? FromUtf8(b->StatusText()) : std::string();
}

LoadState BoxesPort::Loading(ComponentRef box) {
  auto* b = m_registry.Box(box);
  if (!b) return {};
  LoadState state = b->Loading();
  // The state is a copy, so the box's own failure heading stays in UTF-8 and is converted once per
  // call.
  state.failure = FromUtf8(state.failure);
  return state;
}

bool BoxesPort::ShowsDialog(ComponentRef box) {
  BrowseBox* b = m_registry.Box(box);
  return b && b->ShowsDialog();
}

void BoxesPort::Act(ComponentRef box, BrowseAction action) {
  BrowseBox* b = m_registry.Box(box);
  if (!b) return;
  switch (action) {
    // With no such step in the history, Back and Forward start no load and only end the page's
    // dialogs.
    case BrowseAction::Back: b->Back(); break;
    case BrowseAction::Forward: b->Forward(); break;
    case BrowseAction::Reload: b->Reload(); break;
    case BrowseAction::Stop: b->Stop(); break;
    case BrowseAction::ReloadBypassingCache: b->ReloadBypassingCache(); break;
  }
}

ComponentRef BoxesPort::CloneBrowseBox(ComponentRef templateBox) {
  WindowInstance* w = nullptr;
  Control* c = m_registry.Resolve(templateBox, &w);
  // A control that is no browse box cannot serve as a template; the caller then gets an empty ref.
  if (!c || !c->box) return {};
  Control& copy = AddBrowseBox(*w, c->name);
  return {w->id, copy.unit};
}

std::string BoxesPort::AddressName(const std::string& address) {
  const std::string bytes = AddressNameBytes(ToUtf8(address));
  // The bytes E4 B8 AD pass as UTF-8 for 中 and come out as D6 D0. The GBK bytes D6 D0 fail, since
  // D0 cannot continue a UTF-8 sequence, and take the path below.
  if (g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr))
    return FromUtf8(bytes);
  // Escaped GBK, as some Chinese sites write their paths: program text already, but for
  // what does not decode.
  return FromUtf8(ToUtf8(bytes));
}

PageConnection BoxesPort::Connection(ComponentRef box) {
  auto* b = m_registry.Box(box);
  if (!b) return {};
  PageConnection connection = b->Connection();
  for (std::string* text :
       {&connection.address, &connection.host, &connection.subject, &connection.issuer})
    *text = FromUtf8(*text);
  return connection;
}

// WebKit's back and forward lists, nearest first.
std::vector<PageVisited> BoxesPort::BackForwardList(ComponentRef box, bool forward) {
  std::vector<PageVisited> pages;
  auto* b = m_registry.Box(box);
  if (!b) return pages;
  WebKitBackForwardList* list = webkit_web_view_get_back_forward_list(b->View());
  GList* items = forward ? webkit_back_forward_list_get_forward_list(list)
                         : webkit_back_forward_list_get_back_list(list);
  // The back list comes nearest first, the forward list farthest first (as measured).
  if (forward) items = g_list_reverse(items);
  for (GList* i = items; i; i = i->next) {
    auto* item = WEBKIT_BACK_FORWARD_LIST_ITEM(i->data);
    const char* title = webkit_back_forward_list_item_get_title(item);
    const char* uri = webkit_back_forward_list_item_get_uri(item);
    pages.push_back({FromUtf8(title ? title : ""), FromUtf8(uri ? uri : "")});
  }
  // Frees the list cells only, as the items belong to WebKit. After a reversal, items is already
  // the new head, so the whole list goes.
  g_list_free(items);
  return pages;
}

void BoxesPort::GoBackForward(ComponentRef box, int steps) {
  auto* b = m_registry.Box(box);
  // Negative steps go back and positive ones forward: the first entry of the back list is -1, the
  // third of the forward list 3. Zero is the current page. A step beyond either end finds no item
  // and does nothing.
  if (!b || steps == 0) return;
  WebKitBackForwardList* list = webkit_web_view_get_back_forward_list(b->View());
  if (WebKitBackForwardListItem* item = webkit_back_forward_list_get_nth_item(list, steps))
    webkit_web_view_go_to_back_forward_list_item(b->View(), item);
}

}  // namespace kivo::gtk
