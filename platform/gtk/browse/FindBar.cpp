// The find bar over WebKit's find controller. A pass over a long page costs its web process
// seconds, and the process answers one request after another (a page being opened waits
// behind them), so the bar asks little and late: once the typing pauses it asks for the first
// match alone, once that shows it counts the matches up to a cap (by a script, see
// FindCount.h), and a little later it highlights them. The controller answers every request
// in turn; answers for a text typed over since are dropped.
#include "platform/gtk/browse/FindBar.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>

#include <algorithm>

#include "platform/gtk/widgets/Styles.h"

namespace kivo::gtk {

namespace {

constexpr const char* kTextKey = "kivo-find-text";
constexpr guint kOptions = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;
constexpr int kWidth = 420, kHeight = 34;
constexpr int kScrollbarRoom = 18;    // the page's own scroll bar stays reachable
constexpr guint kHighlightCap = 100;  // and highlighted: WebKit's pass costs the page per match
constexpr unsigned kHighlightPauseMs = 400;  // after the count
constexpr unsigned kPauseMs = 250;           // the typing this still: its text is searched
// Shrinks the page's selection (the match shown) to its start, so that the search that
// highlights finds that match again and does not step on to the next. In a world of the
// bar's own, out of the page's scripts' reach.
constexpr const char* kCollapse =
    "(function(){var s=getSelection();if(s&&s.rangeCount)s.collapseToStart();})()";
constexpr const char* kWorld = "kivo-find";

WebKitFindController* Controller(WebKitWebView* view) {
  return view ? webkit_web_view_get_find_controller(view) : nullptr;
}

WebKitWebView* ViewOf(Gtk::Widget* widget) {
  return widget && WEBKIT_IS_WEB_VIEW(widget->gobj()) ? WEBKIT_WEB_VIEW(widget->gobj()) : nullptr;
}

}  // namespace

FindBar::FindBar(ClientArea& client, Gtk::Stack& pages, const Rect& area)
    : m_client(client), m_pages(pages), m_area(area) {
  m_window.set_name("FindBar");
  m_entry.set_name("FindEntry");
  m_count.set_name("FindCount");
  m_previous.set_name("FindPrevious");
  m_next.set_name("FindNext");
  m_close.set_name("FindClose");
  m_entry.set_width_chars(18);
  m_entry.set_placeholder_text("查找");
  m_count.set_width_chars(7);
  m_count.set_xalign(0.5);
  m_previous.set_label("上一个");
  m_next.set_label("下一个");
  m_close.set_label("×");
  m_previous.set_tooltip_text("上一个匹配 (Shift+Enter)");
  m_next.set_tooltip_text("下一个匹配 (Enter)");
  m_close.set_tooltip_text("关闭查找栏 (Esc)");
  // A screen reader reads the entry and the close button by what they are for.
  atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(m_entry.gobj())), "查找");
  atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(m_close.gobj())), "关闭查找栏");
  for (Gtk::Button* b : {&m_previous, &m_next, &m_close}) b->set_focus_on_click(false);
  AddFixedCss(m_box, "box { background-color: #f4f4f4; border: 1px solid #8c8c8c; padding: 3px; }");
  AddFixedCss(m_entry, "entry.nomatch { background-color: #ffd6d6; background-image: none; }");
  const std::string font = "* { " + FontCss("", 12) + " }";
  for (Gtk::Widget* w :
       std::initializer_list<Gtk::Widget*>{&m_entry, &m_count, &m_previous, &m_next, &m_close})
    AddFixedCss(*w, font);
  m_box.pack_start(m_entry, true, true);
  m_box.pack_start(m_count, false, false);
  m_box.pack_start(m_previous, false, false);
  m_box.pack_start(m_next, false, false);
  m_box.pack_start(m_close, false, false);
  m_window.set_visible_window(true);
  m_window.add(m_box);
  m_box.show_all();

  m_entry.signal_changed().connect([this] {
    if (m_filling == 0) Typed();
  });
  m_entry.signal_key_press_event().connect([this](GdkEventKey* e) { return OnKey(e); }, false);
  m_previous.signal_clicked().connect([this] { Move(Direction::Previous); });
  m_next.signal_clicked().connect([this] { Move(Direction::Next); });
  m_close.signal_clicked().connect([this] { Close(); });
  m_followed = m_pages.property_visible_child().signal_changed().connect([this] {
    if (m_window.get_visible()) Follow(m_pages.get_visible_child());
  });
  // The page area moves and grows with the window; the bar keeps to its top right.
  m_allocated = m_pages.signal_size_allocate().connect([this](Gtk::Allocation&) {
    if (m_window.get_visible() && !m_placeLater.connected())
      m_placeLater = Glib::signal_idle().connect([this] {
        PlaceOverPages();
        return false;
      });
  });
}

FindBar::~FindBar() {
  // The page area outlives the bar while the window closes.
  m_followed.disconnect();
  m_allocated.disconnect();
  m_placeLater.disconnect();
  Unfollow();
  if (m_window.get_parent()) m_client.Forget(m_window);
}

void FindBar::Open(Gtk::Widget& view) {
  if (!m_window.get_parent()) {
    // Added after the page area: its window lies above the views'.
    m_client.Place(m_window, {0, 0, kWidth, kHeight});
  }
  PlaceOverPages();
  m_window.show();
  Follow(&view);
  m_entry.grab_focus();
  m_entry.select_region(0, -1);
}

void FindBar::Close() {
  if (!m_window.get_visible()) return;
  m_window.hide();
  WebKitWebView* view = m_view;
  if (WebKitFindController* fc = Controller(view)) webkit_find_controller_search_finish(fc);
  Unfollow();
  if (view) gtk_widget_grab_focus(GTK_WIDGET(view));
}

bool FindBar::ShownFor(Gtk::Widget& view) const {
  return m_window.get_visible() && m_view && ViewOf(&view) == m_view;
}

std::string FindBar::Text(Gtk::Widget& view) {
  WebKitWebView* v = ViewOf(&view);
  const char* text =
      v ? static_cast<const char*>(g_object_get_data(G_OBJECT(v), kTextKey)) : nullptr;
  return text ? text : "";
}

void FindBar::Again(Gtk::Widget& view, bool backwards) {
  if (!ShownFor(view)) return;
  Move(backwards ? Direction::Previous : Direction::Next);
}

void FindBar::Follow(Gtk::Widget* widget) {
  WebKitWebView* view = ViewOf(widget);
  if (view == m_view) {
    Search();
    return;
  }
  Unfollow();
  if (!view) return;
  m_view = view;
  g_object_add_weak_pointer(G_OBJECT(m_view), reinterpret_cast<gpointer*>(&m_view));
  WebKitFindController* fc = Controller(m_view);
  g_signal_connect(fc, "found-text", G_CALLBACK(&FindBar::OnFound), this);
  g_signal_connect(fc, "failed-to-find-text", G_CALLBACK(&FindBar::OnNotFound), this);
  g_signal_connect(fc, "counted-matches", G_CALLBACK(&FindBar::OnCounted), this);
  g_signal_connect(m_view, "load-changed", G_CALLBACK(&FindBar::OnLoadChanged), this);
  ++m_filling;
  m_entry.set_text(Text(*widget));
  --m_filling;
  Search();
}

void FindBar::Unfollow() {
  // What the view's controller still owes comes to nobody.
  m_pause.disconnect();
  m_highlightLater.disconnect();
  m_counting.Cancel();
  m_asked.clear();
  ++m_search;
  if (!m_view) return;
  g_signal_handlers_disconnect_by_data(Controller(m_view), this);
  g_signal_handlers_disconnect_by_data(m_view, this);
  g_object_remove_weak_pointer(G_OBJECT(m_view), reinterpret_cast<gpointer*>(&m_view));
  m_view = nullptr;
}

void FindBar::Typed() {
  if (!m_view) return;
  const std::string text = m_entry.get_text();
  g_object_set_data_full(G_OBJECT(m_view), kTextKey, g_strdup(text.c_str()), g_free);
  // Each key makes what was asked for the text before it stale, and costs the page nothing
  // until the typing pauses.
  m_pause.disconnect();
  ++m_search;
  Forget();
  if (text.empty()) {
    Search();
    return;
  }
  m_pause = Glib::signal_timeout().connect(
      [this] {
        Search();
        return false;
      },
      kPauseMs);
}

void FindBar::Search() {
  m_pause.disconnect();
  if (!m_view) return;
  const std::string text = m_entry.get_text();
  g_object_set_data_full(G_OBJECT(m_view), kTextKey, g_strdup(text.c_str()), g_free);
  ++m_search;
  Forget();
  WebKitFindController* fc = Controller(m_view);
  if (text.empty()) {
    webkit_find_controller_search_finish(fc);
    return;
  }
  // The text goes to the controller with a count that stops at the first match (and clears
  // the last text's highlights); the step to it from the selection, if any, highlights
  // nothing.
  Ask(Asked::Text);
  webkit_find_controller_count_matches(fc, text.c_str(), kOptions, 0);
  Ask(Asked::First);
  webkit_find_controller_search_next(fc);
}

void FindBar::Move(Direction step) {
  if (!m_view || m_entry.get_text().empty()) return;
  if (m_pause.connected()) {  // stepping before the pause: the text is found first
    Search();
    return;
  }
  Ask(Asked::Step, step);
  WebKitFindController* fc = Controller(m_view);
  if (step == Direction::Previous)
    webkit_find_controller_search_previous(fc);
  else
    webkit_find_controller_search_next(fc);
}

void FindBar::Ask(Asked asked, Direction step) {
  m_asked.push_back({asked, m_search, step});
}

bool FindBar::Answer(bool count, Question& question) {
  // Answers come in the order asked. One of another kind than the oldest question's is owed
  // for a question asked before the bar last followed this view: not for any of these.
  const Asked oldest = m_asked.empty() ? Asked::First : m_asked.front().asked;
  if (m_asked.empty() || (oldest == Asked::Count || oldest == Asked::Text) != count) return false;
  question = m_asked.front();
  m_asked.pop_front();
  return question.search == m_search;
}

void FindBar::Found() {
  Question q;
  if (!Answer(false, q)) return;
  WebKitFindController* fc = Controller(m_view);
  switch (q.asked) {
    case Asked::First: {
      m_place.First();
      ShowPlace();
      const std::string text = webkit_find_controller_get_search_text(fc);
      const unsigned search = m_search;
      m_counting.Start(m_view, text, kCountCap, [this, search, text](long count) {
        if (search != m_search) return;
        if (count > 0) {
          Counted(static_cast<guint>(count));
        } else {  // the page would not say: WebKit counts, at its cost
          Ask(Asked::Count);
          webkit_find_controller_count_matches(Controller(m_view), text.c_str(), kOptions,
                                               kCountCap);
        }
      });
      break;
    }
    case Asked::Step:
      m_place.Stepped(q.step == Direction::Next);
      ShowPlace();
      break;
    case Asked::Highlight:  // the same match, the others now highlighted
    case Asked::Count:
    case Asked::Text: break;
  }
}

void FindBar::Counted(guint count) {
  if (count == 0) {  // the page changed under the search
    NotFound();
    return;
  }
  m_place.Counted(count);  // past the cap, the script says cap + 1 and WebKit G_MAXUINT
  ShowPlace();
  // The highlights come last and a little later, as they cost the page most: not when the
  // user has gone on to another page or control meanwhile, whose page would wait for them.
  const unsigned search = m_search;
  m_highlightLater = Glib::signal_timeout().connect(
      [this, search] {
        if (search == m_search && m_entry.is_focus()) Highlight();
        return false;
      },
      kHighlightPauseMs);
}

void FindBar::Highlight() {
  WebKitFindController* fc = Controller(m_view);
  const std::string text = webkit_find_controller_get_search_text(fc);
  webkit_web_view_evaluate_javascript(m_view, kCollapse, -1, kWorld, nullptr, nullptr, nullptr,
                                      nullptr);
  Ask(Asked::Highlight);
  webkit_find_controller_search(fc, text.c_str(), kOptions, kHighlightCap);
}

void FindBar::ShowPlace() {
  if (m_place.Found()) ShowCount(m_place.Text(), false);
}

void FindBar::NotFound() {
  m_place.Forget();
  ShowCount("无匹配", true);
}

void FindBar::Forget() {
  m_highlightLater.disconnect();
  m_place.Forget();
  ShowCount("", false);
}

void FindBar::ShowCount(const std::string& text, bool noMatch) {
  m_count.set_text(text);
  auto style = m_entry.get_style_context();
  if (noMatch)
    style->add_class("nomatch");
  else
    style->remove_class("nomatch");
}

void FindBar::PlaceOverPages() {
  const int x = std::max(m_area.x, m_area.x + m_area.w - kWidth - kScrollbarRoom);
  const Rect r{x, m_area.y, std::min(kWidth, m_area.w), kHeight};
  if (r == m_placed) return;
  m_placed = r;
  m_client.Place(m_window, r);
}

bool FindBar::OnKey(GdkEventKey* e) {
  const bool shift = (e->state & GDK_SHIFT_MASK) != 0;
  switch (e->keyval) {
    case GDK_KEY_Escape: Close(); return true;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter: Move(shift ? Direction::Previous : Direction::Next); return true;
    default: return false;
  }
}

void FindBar::OnFound(WebKitFindController*, guint, gpointer self) {
  static_cast<FindBar*>(self)->Found();
}

void FindBar::OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* bar = static_cast<FindBar*>(self);
  if (!bar->m_window.get_visible()) return;
  if (event == WEBKIT_LOAD_COMMITTED) {
    // A new page in the box: the matches shown were the old page's, and what the old page
    // still owes may never come. Its own are found once it has all come.
    bar->m_pause.disconnect();
    bar->m_highlightLater.disconnect();
    bar->m_counting.Cancel();
    bar->m_asked.clear();
    ++bar->m_search;
    bar->Forget();
  } else if (event == WEBKIT_LOAD_FINISHED) {
    bar->Search();
  }
}

void FindBar::OnCounted(WebKitFindController*, guint count, gpointer self) {
  auto* bar = static_cast<FindBar*>(self);
  Question q;
  if (bar->Answer(true, q) && q.asked == Asked::Count) bar->Counted(count);
}

void FindBar::OnNotFound(WebKitFindController*, gpointer self) {
  auto* bar = static_cast<FindBar*>(self);
  Question q;
  if (bar->Answer(false, q)) bar->NotFound();
}

}  // namespace kivo::gtk
