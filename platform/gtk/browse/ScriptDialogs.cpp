// The script dialogs of a browse box: when they show, how they are answered, and how the user's
// own requests end them.
#include "platform/gtk/browse/ScriptDialogs.h"

#include <glibmm/main.h>
#include <glibmm/markup.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/dialog.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include "platform/gtk/browse/BrowseBoxImpl.h"

namespace kivo::gtk {
namespace {

// "A few seconds": the third dialog within this time offers to silence the page.
constexpr gint64 kBurstUs = 5 * G_USEC_PER_SEC;
constexpr size_t kOfferFrom = 3;
// A page that asked for a dialog this recently may be between two of a loop.
constexpr gint64 kLatelyUs = G_USEC_PER_SEC;
// A load the user asked for starts within this time, unless the page's script never returns.
constexpr unsigned kStartMs = 1500;
// Silenced dialogs closer together than this wait this long.
constexpr unsigned kSilentGapMs = 50;
// A page's text beyond this many characters is not shown.
constexpr glong kShownChars = 1000;
// The dialog's least width in pixels: its caption, the program's name, is never cut.
constexpr int kMinWidth = 260;

bool IsLeave(WebKitScriptDialog* dialog) {
  return webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM;
}

// The answer a dialog gets when nobody answers it: a confirm or prompt is cancelled, and a
// page being left is left.
void AnswerUnseen(WebKitScriptDialog* dialog) {
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
  if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM)
    webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
  if (type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
    webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
}

std::string HostOf(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  GUri* parsed = uri ? g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr) : nullptr;
  std::string host = parsed && g_uri_get_host(parsed) ? g_uri_get_host(parsed) : "";
  if (parsed) g_uri_unref(parsed);
  return host;
}

std::string ShownMessage(const char* message) {
  std::string text = message ? message : "";
  if (!g_utf8_validate(text.c_str(), -1, nullptr) || g_utf8_strlen(text.c_str(), -1) <= kShownChars)
    return text;
  const char* end = g_utf8_offset_to_pointer(text.c_str(), kShownChars);
  return text.substr(0, static_cast<size_t>(end - text.c_str())) + "…";
}

// Shortcuts of the window behind (a reload, the address bar, another tab) work while a dialog
// has the focus; the keys a dialog uses itself, and editing keys in a prompt, stay.
bool IsWindowShortcut(const GdkEventKey& key) {
  if (key.keyval >= GDK_KEY_F1 && key.keyval <= GDK_KEY_F35) return true;
  const bool ctrl = key.state & GDK_CONTROL_MASK, alt = key.state & GDK_MOD1_MASK;
  if (alt) return true;
  if (!ctrl) return false;
  switch (gdk_keyval_to_lower(key.keyval)) {
    case GDK_KEY_a:
    case GDK_KEY_c:
    case GDK_KEY_v:
    case GDK_KEY_x:
    case GDK_KEY_z:
    case GDK_KEY_y:
    case GDK_KEY_Insert:
    case GDK_KEY_Left:
    case GDK_KEY_Right:
    case GDK_KEY_BackSpace:
    case GDK_KEY_Delete: return false;
    default: return true;
  }
}

}  // namespace

struct ScriptDialogs::Shown {
  WebKitScriptDialog* dialog = nullptr;  // our reference until it is answered
  std::unique_ptr<Gtk::Dialog> window;
  Gtk::Entry* input = nullptr;
  Gtk::CheckButton* silence = nullptr;
};

ScriptDialogs::ScriptDialogs() = default;

ScriptDialogs::~ScriptDialogs() {
  m_start.disconnect();
  EndAll();
}

void ScriptDialogs::Ask(BrowseBox::Impl& box, WebKitScriptDialog* dialog) {
  const gint64 now = g_get_monotonic_time();
  // A page being left asks once the user's request has reached it: its script did return.
  if ((m_silenced || m_again) && IsLeave(dialog)) {
    AnswerUnseen(dialog);
    return;
  }
  if (m_again) {
    // The script goes on instead of returning: it would never let the request work.
    AnswerUnseen(dialog);
    Trapped(box);
    return;
  }
  // A page that asks again as soon as the user pressed Esc on its dialog is in a loop: Esc
  // ends the rest of them too.
  if (m_escapedUs != 0 && now - m_escapedUs < kLatelyUs) m_silenced = true;
  if (m_silenced) {
    AnswerSilently(dialog);
    return;
  }
  while (!m_recent.empty() && now - m_recent.front() > kBurstUs) m_recent.pop_front();
  m_recent.push_back(now);
  Show(box, dialog, m_recent.size() >= kOfferFrom);
}

void ScriptDialogs::Show(BrowseBox::Impl& box, WebKitScriptDialog* dialog, bool offerSilence) {
  auto shown = std::make_unique<Shown>();
  Shown* raw = shown.get();
  raw->dialog = webkit_script_dialog_ref(dialog);
  raw->window = std::make_unique<Gtk::Dialog>();
  Gtk::Dialog& window = *raw->window;
  window.set_name("ScriptDialog");
  window.set_title("KIVO浏览器M1");
  window.set_resizable(false);
  window.set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(box.view));
  Gtk::Window* parent = GTK_IS_WINDOW(top) ? Glib::wrap(GTK_WINDOW(top)) : nullptr;
  if (parent) {
    window.set_transient_for(*parent);
    window.set_position(Gtk::WIN_POS_CENTER_ON_PARENT);
  }
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
  const bool leave = type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM;
  const std::string host = HostOf(box.view);

  Gtk::Box& area = *window.get_content_area();
  area.set_spacing(8);
  area.set_border_width(12);
  area.set_size_request(kMinWidth, -1);  // wide enough for the whole caption
  auto* heading = Gtk::manage(new Gtk::Label);
  heading->set_name("ScriptDialogHeading");
  heading->set_xalign(0);
  heading->set_markup("<b>" +
                      Glib::Markup::escape_text(leave          ? "要离开此网页吗？"
                                                : host.empty() ? "此网页显示："
                                                               : host + " 上的网页显示：") +
                      "</b>");
  area.pack_start(*heading, false, false);
  auto* text =
      Gtk::manage(new Gtk::Label(leave ? "您所做的更改可能不会保存。"
                                       : ShownMessage(webkit_script_dialog_get_message(dialog))));
  text->set_name("ScriptDialogText");
  text->set_xalign(0);
  text->set_line_wrap(true);
  text->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  text->set_max_width_chars(60);
  text->set_selectable(true);
  area.pack_start(*text, false, false);
  if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
    raw->input = Gtk::manage(new Gtk::Entry);
    raw->input->set_name("ScriptDialogInput");
    const char* initial = webkit_script_dialog_prompt_get_default_text(dialog);
    raw->input->set_text(initial ? initial : "");
    raw->input->set_activates_default(true);
    area.pack_start(*raw->input, false, false);
  }
  if (offerSilence) {
    raw->silence = Gtk::manage(new Gtk::CheckButton("禁止此网页再显示对话框"));
    raw->silence->set_name("ScriptDialogSilence");
    area.pack_start(*raw->silence, false, false);
  }
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT)
    window.add_button(leave ? "留在此页" : "取消", Gtk::RESPONSE_CANCEL)
        ->set_name("ScriptDialogCancel");
  window.add_button(leave ? "离开此页" : "确定", Gtk::RESPONSE_OK)->set_name("ScriptDialogOK");
  window.set_default_response(leave ? Gtk::RESPONSE_CANCEL : Gtk::RESPONSE_OK);
  area.show_all();

  window.signal_response().connect([this, raw](int response) {
    Guarded("script dialog", [&] { Answered(raw, response == Gtk::RESPONSE_OK); });
  });
  window.signal_key_press_event().connect(
      [this, raw, parent](GdkEventKey* key) {
        if (key->keyval == GDK_KEY_Escape) {
          Guarded("script dialog", [&] { Escaped(raw); });
          return true;
        }
        if (!parent || !IsWindowShortcut(*key)) return false;
        return gtk_widget_event(GTK_WIDGET(parent->gobj()), reinterpret_cast<GdkEvent*>(key)) !=
               FALSE;
      },
      false);
  m_shown.push_back(std::move(shown));
  FrontChanged(box);
}

void ScriptDialogs::Answered(Shown* shown, bool ok) {
  if (!shown->dialog) return;
  if (shown->silence && shown->silence->get_active()) m_silenced = true;
  switch (webkit_script_dialog_get_dialog_type(shown->dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      webkit_script_dialog_confirm_set_confirmed(shown->dialog, ok);
      break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      // Cancelled, the prompt gives the page null.
      if (ok) webkit_script_dialog_prompt_set_text(shown->dialog, shown->input->get_text().c_str());
      break;
    default: break;
  }
  webkit_script_dialog_close(shown->dialog);
  webkit_script_dialog_unref(shown->dialog);
  shown->dialog = nullptr;
  Discard(shown);
}

void ScriptDialogs::Escaped(Shown* shown) {
  m_escapedUs = g_get_monotonic_time();
  Answered(shown, false);
}

void ScriptDialogs::Discard(Shown* shown) {
  for (auto it = m_shown.begin(); it != m_shown.end(); ++it) {
    if (it->get() != shown) continue;
    // Its window may be in the middle of one of its own signals: it goes once they are over.
    shown->window->hide();
    std::shared_ptr<Shown> going(std::move(*it));
    m_shown.erase(it);
    Glib::signal_idle().connect_once([going] {});
    return;
  }
}

void ScriptDialogs::EndThen(BrowseBox::Impl& box, const Act& act) {
  // A page that shows none now, and asked for none lately, is left as it is.
  const bool lately = !m_recent.empty() && g_get_monotonic_time() - m_recent.back() < kLatelyUs;
  if (m_shown.empty() && !m_silenced && !lately) {
    if (act) act(box);
    return;
  }
  m_silenced = true;
  while (!m_shown.empty()) {
    Shown* shown = m_shown.front().get();
    Answered(shown, shown->dialog && IsLeave(shown->dialog));
  }
  ReleaseHeld();
  if (!act) return;
  m_again = act;
  m_start.disconnect();
  BrowseBox::Impl* self = &box;  // the box goes with this, and the timer with it
  m_start = Glib::signal_timeout().connect(
      [this, self] {
        Trapped(*self);
        return false;
      },
      kStartMs);
  act(box);
}

void ScriptDialogs::LoadStarted() {
  m_again = nullptr;
  m_start.disconnect();
}

void ScriptDialogs::Trapped(BrowseBox::Impl& box) {
  m_start.disconnect();
  if (!m_again) return;
  Act again = std::move(m_again);
  m_again = nullptr;
  // Outside WebKit's signal, and soon: a page that keeps asking keeps the main loop from ever
  // being idle.
  std::weak_ptr<BrowseBox::Impl*> weak = box.life;
  Glib::signal_timeout().connect_once(
      [weak, again] {
        if (std::shared_ptr<BrowseBox::Impl*> alive = weak.lock())
          Guarded("ending a page's script", [&] {
            (*alive)->dialogs.m_endedScript = true;
            webkit_web_view_terminate_web_process((*alive)->view);
            again(**alive);
          });
      },
      0);
}

bool ScriptDialogs::TakeEndedScript() {
  const bool ended = m_endedScript;
  m_endedScript = false;
  return ended;
}

void ScriptDialogs::PageCommitted() {
  EndAll();
  m_recent.clear();
  m_silenced = false;
  m_escapedUs = 0;
  m_again = nullptr;
  m_start.disconnect();
}

void ScriptDialogs::FrontChanged(BrowseBox::Impl& box) {
  const bool front = gtk_widget_get_mapped(GTK_WIDGET(box.view));
  for (auto& shown : m_shown) {
    if (front && !shown->window->get_visible()) shown->window->present();
    if (!front && shown->window->get_visible()) shown->window->hide();
  }
}

void ScriptDialogs::EndAll() {
  while (!m_shown.empty()) {
    Shown* shown = m_shown.front().get();
    Answered(shown, shown->dialog && IsLeave(shown->dialog));
  }
  ReleaseHeld();
}

void ScriptDialogs::AnswerSilently(WebKitScriptDialog* dialog) {
  AnswerUnseen(dialog);
  const gint64 now = g_get_monotonic_time();
  const bool backToBack = now - m_lastSilentUs < gint64(kSilentGapMs) * 1000;
  m_lastSilentUs = now;
  if (!backToBack) return;  // WebKit closes it as the signal returns
  m_held.push_back(webkit_script_dialog_ref(dialog));
  if (!m_release.connected())
    m_release = Glib::signal_timeout().connect(
        [this] {
          ReleaseHeld();
          return false;
        },
        kSilentGapMs);
}

void ScriptDialogs::ReleaseHeld() {
  m_release.disconnect();
  std::vector<WebKitScriptDialog*> held;
  held.swap(m_held);
  for (WebKitScriptDialog* dialog : held) {
    webkit_script_dialog_close(dialog);
    webkit_script_dialog_unref(dialog);
  }
}

gboolean ScriptDialogCb(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  Guarded("script-dialog", [&] {
    auto& box = *static_cast<BrowseBox::Impl*>(data);
    box.dialogs.Ask(box, dialog);
  });
  return TRUE;  // answered here or later, never by WebKit's own dialog
}

}  // namespace kivo::gtk
