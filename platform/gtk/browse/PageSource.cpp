// The sources are kept for the run, the newest few: a source tab reloads from them, and a
// page elsewhere cannot reach them (the scheme is local).
#include "platform/gtk/browse/PageSource.h"

#include <webkit2/webkit2.h>

#include <deque>
#include <memory>
#include <vector>

#include "platform/gtk/system/WebContext.h"

namespace kivo::gtk {

namespace {

// A soft limit: trimming stops at an oldest entry whose bytes have not arrived, so the list can be
// longer until a later KeepPageSource.
constexpr size_t kKeptSources = 16;

// One kept page. KeepPageSource creates it before its bytes are there, Serve parks early requests
// in waiting, and DataDone fills html, sets ready and answers them. After that Serve answers
// straight from html.
struct Source {
  std::string address;
  std::string caption;
  std::string html;
  bool ready = false;
  std::vector<WebKitURISchemeRequest*> waiting;  // our own references
};

std::deque<std::shared_ptr<Source>>& Sources() {
  static std::deque<std::shared_ptr<Source>> sources;
  return sources;
}

std::shared_ptr<Source> Find(const std::string& address) {
  const auto& sources = Sources();
  // An older entry for the same address can remain while requests wait on it, so the search from
  // the back finds the latest source.
  for (auto it = sources.rbegin(); it != sources.rend(); ++it)  // the newest first
    if ((*it)->address == address) return *it;
  return nullptr;
}

void Answer(WebKitURISchemeRequest* request, const std::string& html) {
  // The stream gets its own copy, freed with g_free, so it does not depend on the Source, which
  // may be dropped from the list while WebKit still reads.
  GInputStream* stream = g_memory_input_stream_new_from_data(
      g_memdup2(html.data(), html.size()), static_cast<gssize>(html.size()), g_free);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(html.size()),
                                   "text/html; charset=utf-8");
  g_object_unref(stream);
}

void Serve(WebKitURISchemeRequest* request, gpointer) {
  const std::shared_ptr<Source> source = Find(webkit_uri_scheme_request_get_uri(request));
  if (!source) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "没有这个网页的源代码");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
  } else if (source->ready) {
    Answer(request, source->html);
  } else {
    // The tab can load before the bytes have arrived. The extra reference keeps the request alive
    // until DataDone answers and releases it.
    source->waiting.push_back(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)));
  }
}

void RegisterScheme() {
  // The static's initialiser runs once, so later calls do not register the scheme again.
  static const bool registered = [] {
    WebKitWebContext* context = SharedWebContext();
    webkit_web_context_register_uri_scheme(context, kSourceScheme, Serve, nullptr, nullptr);
    webkit_security_manager_register_uri_scheme_as_local(
        webkit_web_context_get_security_manager(context), kSourceScheme);
    return true;
  }();
  (void)registered;
}

void DataDone(GObject* resource, GAsyncResult* result, gpointer data) {
  // The heap-held shared_ptr keeps the Source alive even if KeepPageSource has meanwhile replaced
  // it in the list.
  std::unique_ptr<std::shared_ptr<Source>> held(static_cast<std::shared_ptr<Source>*>(data));
  Source& source = **held;
  gsize length = 0;
  guchar* bytes =
      webkit_web_resource_get_data_finish(WEBKIT_WEB_RESOURCE(resource), result, &length, nullptr);
  // A failed read counts as empty text, so waiting requests still get a page, with one empty line.
  source.html = SourcePageHtml(
      bytes ? std::string(reinterpret_cast<const char*>(bytes), length) : std::string(),
      source.caption);
  g_free(bytes);
  source.ready = true;
  for (WebKitURISchemeRequest* request : source.waiting) {
    Answer(request, source.html);
    g_object_unref(request);
  }
  source.waiting.clear();
}

// Appends to out. Going byte by byte is enough for UTF-8, as the bytes of a multi-byte character
// never equal these four signs. "a<b" becomes "a&lt;b".
void Escape(std::string& out, const std::string& text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
}

std::string AsUtf8(const std::string& bytes) {
  if (g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr)) return bytes;
  gsize written = 0;
  // The "?" replaces only characters the target cannot hold; bytes that are invalid as GB18030
  // make the whole conversion fail, and the result is then one "?" per byte.
  gchar* converted = g_convert_with_fallback(bytes.data(), static_cast<gssize>(bytes.size()),
                                             "UTF-8", "GB18030", "?", nullptr, &written, nullptr);
  if (!converted) return std::string(bytes.size(), '?');
  std::string out(converted, written);
  g_free(converted);
  return out;
}

}  // namespace

std::string SourcePageHtml(const std::string& bytes, const std::string& caption) {
  std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>";
  Escape(html, caption);
  html +=
      "</title><style>"
      "body{margin:0}"
      "pre{margin:0;padding:4px 0;font:13px monospace;white-space:pre-wrap;"
      "word-break:break-all;counter-reset:line}"
      "pre>span{display:block;padding-left:5em;text-indent:-5em;counter-increment:line}"
      "pre>span::before{content:counter(line);display:inline-block;width:4em;margin-right:1em;"
      "text-align:right;color:#999;text-indent:0;user-select:none}"
      "</style></head><body><pre id=\"source\">";
  const std::string text = AsUtf8(bytes);
  size_t at = 0;
  while (true) {
    const size_t end = text.find('\n', at);
    html += "<span>";
    // The newline stays inside its line's span, so copied text keeps its line breaks. "a\nb" gives
    // the spans "a\n" and "b"; empty text gives one empty span.
    Escape(html, text.substr(at, end == std::string::npos ? std::string::npos : end - at + 1));
    html += "</span>";
    // A final newline ends the last line and starts no new one: in "a\nb\n" the second newline is
    // at 3 and 3 + 1 is the size, so there are two numbered lines, not three.
    if (end == std::string::npos || end + 1 == text.size()) break;
    at = end + 1;
  }
  html += "</pre></body></html>";
  return html;
}

std::string KeepPageSource(WebKitWebView* view, const std::string& caption) {
  WebKitWebResource* main = webkit_web_view_get_main_resource(view);
  const gchar* uri = webkit_web_view_get_uri(view);
  if (!main || !uri || !*uri) return "";
  RegisterScheme();
  auto source = std::make_shared<Source>();
  // Serve looks up the request's full address, so the scheme is part of the key.
  source->address = std::string(kSourceScheme) + ":" + uri;
  source->caption = caption;
  auto& sources = Sources();
  for (auto it = sources.begin(); it != sources.end(); ++it)
    if ((*it)->address == source->address && (*it)->waiting.empty()) {
      // Erasing invalidates the iterator, hence the break. An entry with requests waiting is left
      // in place.
      sources.erase(it);
      break;
    }
  sources.push_back(source);
  while (sources.size() > kKeptSources && sources.front()->ready) sources.pop_front();
  // DataDone takes over this heap copy and deletes it. The address is returned without waiting for
  // it.
  webkit_web_resource_get_data(main, nullptr, DataDone, new std::shared_ptr<Source>(source));
  return source->address;
}

}  // namespace kivo::gtk
