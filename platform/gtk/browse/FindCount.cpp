// The count as the page's text shows it: the text of the page and of each frame of the same
// site, matched without case and without overlapping, as the find controller steps.
#include "platform/gtk/browse/FindCount.h"

namespace kivo::gtk {

namespace {

constexpr const char* kWorld = "kivo-find";
constexpr const char* kScript =
    "function shown(w) {"
    "  var s = '';"
    "  try { s = w.document.body ? w.document.body.innerText : ''; } catch (e) { return ''; }"
    "  for (var k = 0; k < w.frames.length; k++) s += '\\n' + shown(w.frames[k]);"
    "  return s;"
    "}"
    "var s = shown(window).toLowerCase(), t = String(text).toLowerCase(), n = 0, at = 0;"
    "while (t.length && n <= cap && (at = s.indexOf(t, at)) >= 0) { n++; at += t.length; }"
    "return n;";

}  // namespace

void FindCount::Start(WebKitWebView* view, const std::string& text, unsigned cap,
                      std::function<void(long)> done) {
  Cancel();
  m_done = std::move(done);
  m_cancel = g_cancellable_new();
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "text", "s", text.c_str());
  g_variant_dict_insert(&args, "cap", "u", cap);
  webkit_web_view_call_async_javascript_function(view, kScript, -1, g_variant_dict_end(&args),
                                                 kWorld, nullptr, m_cancel, &FindCount::OnDone,
                                                 this);
}

void FindCount::Cancel() {
  if (!m_cancel) return;
  g_cancellable_cancel(m_cancel);
  g_object_unref(m_cancel);
  m_cancel = nullptr;
  m_done = nullptr;
}

void FindCount::OnDone(GObject* view, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  // Cancelled: the count, and maybe the bar, have gone.
  const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  if (error) g_error_free(error);
  long count = -1;
  if (value) {
    if (jsc_value_is_number(value)) count = static_cast<long>(jsc_value_to_double(value));
    g_object_unref(value);
  }
  if (cancelled) return;
  auto* me = static_cast<FindCount*>(self);
  g_clear_object(&me->m_cancel);
  auto done = std::move(me->m_done);
  me->m_done = nullptr;
  if (done) done(count);
}

}  // namespace kivo::gtk
