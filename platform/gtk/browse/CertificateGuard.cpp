// The wait before the certificate page's button acts.
#include "platform/gtk/browse/CertificateGuard.h"

#include <algorithm>

#include "platform/gtk/browse/BrowseBoxImpl.h"

namespace kivo::gtk {
namespace {

// Long enough to see what has appeared under the pointer, short enough not to be in the way.
constexpr gint64 kLookUs = G_USEC_PER_SEC;

constexpr const char* kShownMessage = "kivoCertificateShown";

// The page loads well before it is on screen, by up to a second on a busy machine, and not at
// all while its tab is behind another: a frame is asked for twice, and the second request is
// answered only once the first frame has been drawn.
constexpr const char* kShownScript =
    "<script>requestAnimationFrame(function () { requestAnimationFrame(function () {"
    " try { window.webkit.messageHandlers.kivoCertificateShown.postMessage('%s'); }"
    " catch (e) {} }); });</script>";

void ShownCb(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  Guarded("certificate page shown", [&] {
    auto& box = *static_cast<BrowseBox::Impl*>(data);
    gchar* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
    // Every box of the same content manager hears it; only the page's secret names the box.
    const bool ours = text && !box.continueToken.empty() && box.continueToken == text;
    g_free(text);
    if (ours) box.certificateGuard.Shown();
  });
}

}  // namespace

void CertificateGuard::Shown() {
  if (m_shownUs == 0) m_shownUs = g_get_monotonic_time();
}

void CertificateGuard::Forget() {
  m_shownUs = 0;
}

bool CertificateGuard::Deliberate(const PageGestures& input) const {
  // frontSinceUs is the start of the time in front that still lasts: a break restarts it.
  if (m_shownUs == 0 || input.frontSinceUs == 0) return false;
  const gint64 since = std::max(m_shownUs, input.frontSinceUs);
  if (input.pressUs < since + kLookUs) return false;
  // Enter acts as it goes down; a click on its release.
  return input.pressByKey || input.releaseUs >= input.pressUs;
}

void WatchCertificatePages(BrowseBox::Impl& box) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(box.view);
  g_signal_connect(content, (std::string("script-message-received::") + kShownMessage).c_str(),
                   G_CALLBACK(ShownCb), &box);
  // A related view shares its opener's content manager, which has the handler already.
  if (!box.opener)
    webkit_user_content_manager_register_script_message_handler(content, kShownMessage);
}

std::string CertificatePageExtras(const std::string& token, bool openedByPage) {
  std::string html;
  if (openedByPage)
    html +=
        "<p id=\"opened\" style=\"color:#a00;font-weight:bold\">"
        "此页面由另一个网页打开。请确认地址后再继续。</p>";
  // The secret is a UUID: nothing in it needs quoting.
  gchar* script = g_strdup_printf(kShownScript, token.c_str());
  html += script;
  g_free(script);
  return html;
}

}  // namespace kivo::gtk
