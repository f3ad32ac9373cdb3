// WebKit builds the menu for what is under the pointer; the box only adds what WebKit has no
// stock item for and gives the spelling items the names users know them by.
#include "platform/gtk/browse/PageMenu.h"

#include <string>

#include "platform/gtk/browse/BrowseBoxImpl.h"

namespace kivo::gtk {

namespace {

// An item that runs an editing command on the view it was made for.
WebKitContextMenuItem* EditingItem(WebKitWebView* view, const char* name, const char* label,
                                   const char* command) {
  GSimpleAction* action = g_simple_action_new(name, nullptr);
  // The command travels with the action; the connection ends with the view.
  g_object_set_data(G_OBJECT(action), "kivo-command", const_cast<char*>(command));
  g_signal_connect_object(
      action, "activate", G_CALLBACK(+[](GSimpleAction* a, GVariant*, gpointer v) {
        const char* c = static_cast<const char*>(g_object_get_data(G_OBJECT(a), "kivo-command"));
        Guarded("page menu",
                [&] { webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(v), c); });
      }),
      view, GConnectFlags(0));
  WebKitContextMenuItem* item =
      webkit_context_menu_item_new_from_gaction(G_ACTION(action), label, nullptr);
  g_object_unref(action);
  return item;
}

// WebKit's spelling items under the names a user looks for.
void RenameSpellingItems(WebKitContextMenu* menu) {
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  gint position = 0;
  for (GList* l = items; l; l = l->next, ++position) {
    auto* item = static_cast<WebKitContextMenuItem*>(l->data);
    const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
    const char* label = action == WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING    ? "添加到词典"
                        : action == WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING ? "忽略"
                                                                               : nullptr;
    if (!label) continue;
    webkit_context_menu_remove(menu, item);
    webkit_context_menu_insert(
        menu, webkit_context_menu_item_new_from_stock_action_with_label(action, label), position);
  }
  g_list_free(items);
}

gint PositionOf(WebKitContextMenu* menu, WebKitContextMenuAction wanted) {
  gint position = 0;
  for (GList* l = webkit_context_menu_get_items(menu); l; l = l->next, ++position)
    if (webkit_context_menu_item_get_stock_action(static_cast<WebKitContextMenuItem*>(l->data)) ==
        wanted)
      return position;
  return -1;
}

// Undo and redo head WebKit's editing items (cut, copy, paste, delete, select all).
void AddUndoRedo(WebKitWebView* view, WebKitContextMenu* menu) {
  gint at = PositionOf(menu, WEBKIT_CONTEXT_MENU_ACTION_CUT);
  if (at < 0) at = PositionOf(menu, WEBKIT_CONTEXT_MENU_ACTION_PASTE);
  if (at < 0) return;
  webkit_context_menu_insert(menu, webkit_context_menu_item_new_separator(), at);
  webkit_context_menu_insert(menu, EditingItem(view, "redo", "重做", WEBKIT_EDITING_COMMAND_REDO),
                             at);
  webkit_context_menu_insert(menu, EditingItem(view, "undo", "撤销", WEBKIT_EDITING_COMMAND_UNDO),
                             at);
}

// WebKit's inspector item under its plain name, wherever it shows.
void RenameInspectItem(WebKitContextMenu* menu) {
  const gint inspect = PositionOf(menu, WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT);
  if (inspect < 0) return;
  webkit_context_menu_remove(
      menu, webkit_context_menu_get_item_at_position(menu, static_cast<guint>(inspect)));
  webkit_context_menu_insert(menu,
                             webkit_context_menu_item_new_from_stock_action_with_label(
                                 WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT, "检查元素"),
                             inspect);
}

// The page's source, before WebKit's inspector item.
void AddSourceItem(BrowseBox::Impl& box, WebKitContextMenu* menu) {
  const gint inspect = PositionOf(menu, WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT);
  if (!box.owner.onSourceAsked) return;
  GSimpleAction* action = g_simple_action_new("view-source", nullptr);
  std::weak_ptr<BrowseBox::Impl*>* weak = new std::weak_ptr<BrowseBox::Impl*>(box.life);
  g_signal_connect_data(
      action, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
        auto alive = static_cast<std::weak_ptr<BrowseBox::Impl*>*>(data)->lock();
        if (!alive) return;
        BrowseBox& owner = (*alive)->owner;
        if (owner.onSourceAsked) Guarded("page menu", owner.onSourceAsked);
      }),
      weak,
      +[](gpointer data, GClosure*) { delete static_cast<std::weak_ptr<BrowseBox::Impl*>*>(data); },
      GConnectFlags(0));
  WebKitContextMenuItem* item =
      webkit_context_menu_item_new_from_gaction(G_ACTION(action), "查看网页源代码", nullptr);
  g_object_unref(action);
  if (inspect >= 0) {
    webkit_context_menu_insert(menu, item, inspect);
  } else {
    webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
    webkit_context_menu_append(menu, item);
  }
}

}  // namespace

gboolean PageMenuCb(WebKitWebView* view, WebKitContextMenu* menu, GdkEvent*,
                    WebKitHitTestResult* hit, gpointer data) {
  Guarded("context-menu", [&] {
    BrowseBox::Impl& box = BoxOf(data);
    RenameInspectItem(menu);
    if (webkit_hit_test_result_context_is_editable(hit)) {
      RenameSpellingItems(menu);
      AddUndoRedo(view, menu);
    } else if (!webkit_hit_test_result_context_is_link(hit) &&
               !webkit_hit_test_result_context_is_image(hit) &&
               !webkit_hit_test_result_context_is_media(hit) &&
               !webkit_hit_test_result_context_is_selection(hit)) {
      AddSourceItem(box, menu);
    }
  });
  return FALSE;  // WebKit shows the menu
}

}  // namespace kivo::gtk
