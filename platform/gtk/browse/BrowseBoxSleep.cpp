// A browse box that sleeps: its web process ends and its history waits in the UI process
// until the tab is shown again. Pages that ask before being left say so, and are not put to
// sleep: ending their process would skip that question.
#include <webkit2/webkit2.h>

#include "platform/gtk/browse/BrowseBoxImpl.h"

namespace kivo::gtk {
namespace {

constexpr const char* kGuardMessage = "kivoLeaveGuard";

// Runs first in every top-level page: a beforeunload handler added by script or property, or
// written into <body>, sends one message.
constexpr const char* kGuardScript = R"JS((function () {
  let told = false;
  const tell = () => {
    if (told) return;
    told = true;
    try { window.webkit.messageHandlers.kivoLeaveGuard.postMessage(1); } catch (e) {}
  };
  const add = EventTarget.prototype.addEventListener;
  EventTarget.prototype.addEventListener = function (type, listener, options) {
    if (this === window && String(type).toLowerCase() === 'beforeunload' && listener) tell();
    return add.call(this, type, listener, options);
  };
  for (let o = window; o; o = Object.getPrototypeOf(o)) {
    const d = Object.getOwnPropertyDescriptor(o, 'onbeforeunload');
    if (!d || !d.set) continue;
    Object.defineProperty(window, 'onbeforeunload', {
      configurable: true, enumerable: d.enumerable,
      get() { return d.get.call(window); },
      set(v) { if (v) tell(); d.set.call(window, v); }
    });
    break;
  }
  document.addEventListener('DOMContentLoaded', () => {
    if (document.body && document.body.hasAttribute('onbeforeunload')) tell();
  });
})();)JS";

void GuardMessageCb(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data) {
  Guarded("leave guard", [&] { static_cast<BrowseBox::Impl*>(data)->guardsLeaving = true; });
}

}  // namespace

void WatchLeaveGuards(BrowseBox::Impl& box) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(box.view);
  // A related view shares its opener's content manager, which already has the script and
  // the handler; its message tells both boxes, which never sleep while both live anyway.
  if (box.opener) {
    g_signal_connect(content, (std::string("script-message-received::") + kGuardMessage).c_str(),
                     G_CALLBACK(GuardMessageCb), &box);
    return;
  }
  WebKitUserScript* script =
      webkit_user_script_new(kGuardScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  g_signal_connect(content, (std::string("script-message-received::") + kGuardMessage).c_str(),
                   G_CALLBACK(GuardMessageCb), &box);
  webkit_user_content_manager_register_script_message_handler(content, kGuardMessage);
}

bool BrowseBox::Sleep() {
  Impl& box = *m_impl;
  if (box.asleep || Address().empty()) return false;
  // Its web process is also the page of a related box: ending it would end that one too.
  if (box.relatives.use_count() > 1) return false;
  if (box.dialogs.Showing()) return false;  // its page waits for the user's answer
  box.sleepAddress = Address();
  box.sleepTitle = Title();
  box.sleepState = webkit_web_view_get_session_state(box.view);
  box.asleep = true;
  box.titleFallback.disconnect();
  webkit_web_view_terminate_web_process(box.view);
  return true;
}

bool BrowseBox::Asleep() const {
  return m_impl->asleep;
}

void BrowseBox::Wake() {
  Impl& box = *m_impl;
  if (!box.asleep) return;
  box.asleep = false;
  box.guardsLeaving = false;
  box.load = LoadState{LoadPhase::Loading, 0, ""};  // its page loads again from now on
  WebKitWebViewSessionState* state = box.sleepState;
  box.sleepState = nullptr;
  if (state) {
    webkit_web_view_restore_session_state(box.view, state);
    webkit_web_view_session_state_unref(state);
  }
  WebKitBackForwardListItem* current =
      webkit_back_forward_list_get_current_item(webkit_web_view_get_back_forward_list(box.view));
  if (current) {
    webkit_web_view_go_to_back_forward_list_item(box.view, current);
  } else {
    box.LoadUri(box.sleepAddress);
  }
}

bool BrowseBox::PlayingAudio() const {
  return webkit_web_view_is_playing_audio(m_impl->view);
}

bool BrowseBox::GuardsLeaving() const {
  return m_impl->guardsLeaving;
}

}  // namespace kivo::gtk
