// A page's alert, confirm, prompt and leave-page dialogs, in the program's own windows and
// language. A dialog belongs to its tab: it shows while its page is in front and leaves the
// rest of the window usable, so a page that asks again and again cannot trap its tab. From the
// third dialog of a page within a few seconds, the dialog offers to silence that page; and a
// typed address, a reload, a stop or a step in the history ends the page's dialogs and acts.
#pragma once

#include <glib.h>
#include <sigc++/connection.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gtk/browse/BrowseBox.h"

typedef struct _WebKitScriptDialog WebKitScriptDialog;

namespace kivo::gtk {

class ScriptDialogs {
 public:
  using Act = std::function<void(BrowseBox::Impl&)>;

  ScriptDialogs();
  ~ScriptDialogs();
  ScriptDialogs(const ScriptDialogs&) = delete;
  ScriptDialogs& operator=(const ScriptDialogs&) = delete;

  bool Showing() const { return !m_shown.empty(); }
  // The page's script waits for the answer to dialog.
  void Ask(BrowseBox::Impl& box, WebKitScriptDialog* dialog);
  // The user asked the box for something else. When its page shows dialogs, or did a moment
  // ago, or is silenced, they end (as their cancel button would end them), the page shows
  // none until its next page, and act runs. act starts a load; a script that goes on asking
  // for dialogs instead, or keeps the load from starting for long, would never let it work:
  // its web process ends and act runs again. Otherwise act just runs. act may be empty (a
  // stop).
  void EndThen(BrowseBox::Impl& box, const Act& act);
  void LoadStarted();
  void PageCommitted();
  // Whether this box ended its own web process to end its page's script (once: it then reads
  // false). The pages of the boxes that shared that process did not ask for it.
  bool TakeEndedScript();
  // The view was shown or hidden: its dialogs with it.
  void FrontChanged(BrowseBox::Impl& box);
  // The box goes: every dialog ends.
  void EndAll();

 private:
  struct Shown;
  void Show(BrowseBox::Impl& box, WebKitScriptDialog* dialog, bool offerSilence);
  void Answered(Shown* shown, bool ok);
  // Esc on a dialog: it is cancelled, and so is the rest of a loop of them.
  void Escaped(Shown* shown);
  void Discard(Shown* shown);
  void AnswerSilently(WebKitScriptDialog* dialog);
  void ReleaseHeld();
  void Trapped(BrowseBox::Impl& box);

  std::vector<std::unique_ptr<Shown>> m_shown;
  std::deque<gint64> m_recent;  // when the page's last dialogs came (monotonic microseconds)
  bool m_silenced = false;      // its dialogs are answered at once, unseen
  gint64 m_escapedUs = 0;       // when Esc last ended one of its dialogs
  // The user's request, until its load starts.
  Act m_again;
  sigc::connection m_start;
  bool m_endedScript = false;  // until its process's end is reported
  // Silenced dialogs asked for back to back wait a moment each, so that a loop of them does
  // not keep both processes busy.
  std::vector<WebKitScriptDialog*> m_held;
  gint64 m_lastSilentUs = 0;
  sigc::connection m_release;
};

// WebKit's "script-dialog"; data is the box (BrowseBox::Impl*).
gboolean ScriptDialogCb(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer box);

}  // namespace kivo::gtk
