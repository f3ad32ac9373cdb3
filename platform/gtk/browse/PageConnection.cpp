// The TLS state of a view's page, read once the page has committed.
#include "platform/gtk/browse/PageConnection.h"

namespace kivo::gtk {
namespace {

std::string Text(gchar* owned) {
  std::string text = owned ? owned : "";
  g_free(owned);
  return text;
}

std::int64_t Seconds(GDateTime* owned) {
  if (!owned) return 0;
  const std::int64_t seconds = g_date_time_to_unix(owned);
  g_date_time_unref(owned);
  return seconds;
}

}  // namespace

PageConnection ReadConnection(WebKitWebView* view, bool ownPage) {
  PageConnection connection;
  const gchar* uri = webkit_web_view_get_uri(view);
  connection.address = uri ? uri : "";
  if (GUri* parsed = g_uri_parse(connection.address.c_str(), G_URI_FLAGS_NONE, nullptr)) {
    if (const char* host = g_uri_get_host(parsed)) connection.host = host;
    g_uri_unref(parsed);
  }
  connection.ownPage = ownPage;
  if (ownPage) return connection;
  GTlsCertificate* certificate = nullptr;  // the view's, not ours
  GTlsCertificateFlags errors = static_cast<GTlsCertificateFlags>(0);
  if (!webkit_web_view_get_tls_info(view, &certificate, &errors) || !certificate) return connection;
  connection.encrypted = true;
  // The bits are GLib's; the port's names keep their values.
  connection.errors = static_cast<int>(errors) & G_TLS_CERTIFICATE_VALIDATE_ALL;
  connection.subject = Text(g_tls_certificate_get_subject_name(certificate));
  connection.issuer = Text(g_tls_certificate_get_issuer_name(certificate));
  connection.validFrom = Seconds(g_tls_certificate_get_not_valid_before(certificate));
  connection.validUntil = Seconds(g_tls_certificate_get_not_valid_after(certificate));
  return connection;
}

}  // namespace kivo::gtk
