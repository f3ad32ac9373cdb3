// Runs a script in a browse box's page, as the page's own code would: to read what the page
// holds, or to act in it (a click, window.open, a change of location).
#pragma once

#include <glib.h>
#include <gtkmm/widget.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

namespace kivo::test {

// The web view of a browse box's widget; nullptr when there is none.
inline WebKitWebView* WebViewOf(Gtk::Widget* view) {
  return view && WEBKIT_IS_WEB_VIEW(view->gobj()) ? WEBKIT_WEB_VIEW(view->gobj()) : nullptr;
}

// Starts script in the page without waiting: what it does shows later, through the box's own
// signals.
inline void StartPageScript(Gtk::Widget* view, const std::string& script) {
  if (WebKitWebView* web = WebViewOf(view))
    webkit_web_view_evaluate_javascript(web, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
}

// Runs script in the page and the main loop until its result comes, for at most ms
// milliseconds; the result as text, "" when it gave none in time (or threw).
inline std::string PageScriptResult(Gtk::Widget* view, const std::string& script, int ms) {
  WebKitWebView* web = WebViewOf(view);
  if (!web) return "";
  struct Result {
    bool done = false;
    std::string text;
  };
  auto result = std::make_shared<Result>();
  // The callback holds the result of its own, so a result that comes after the wait has
  // given up lands safely.
  webkit_web_view_evaluate_javascript(
      web, script.c_str(), -1, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* async, gpointer data) {
        std::unique_ptr<std::shared_ptr<Result>> r(static_cast<std::shared_ptr<Result>*>(data));
        JSCValue* value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), async, nullptr);
        if (value) {
          gchar* text = jsc_value_to_string(value);
          (*r)->text = text;
          g_free(text);
          g_object_unref(value);
        }
        (*r)->done = true;
      },
      new std::shared_ptr<Result>(result));
  const gint64 deadline = g_get_monotonic_time() + gint64{ms} * 1000;
  while (!result->done && g_get_monotonic_time() < deadline)
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(2000);
  return result->text;
}

}  // namespace kivo::test
