// Blocking HTTP GET over libsoup, which WebKit has already loaded into the process: bounded in
// time and size, because it runs on the GUI thread. The transfer runs on a main context of its
// own, so nothing else of the program's runs while the GUI thread waits for it.
#include "platform/gtk/net/Http.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/gtk/net/ProxyResolver.h"
#include "platform/gtk/net/UnreachableHosts.h"

namespace kivo::gtk {
namespace {

constexpr const char* kUserAgent = "kivo-browser/1.2.55";
constexpr gsize kChunk = 64 * 1024;

// "http" or "https" (lower case) when the address starts with one, else "".
std::string WebScheme(const std::string& address) {
  size_t sep = address.find("://");
  if (sep == std::string::npos) return "";
  const std::string scheme = AsciiLower(address.substr(0, sep));
  return scheme == "http" || scheme == "https" ? scheme : "";
}

// "host:port" of a URI (the port made explicit), "" when it has no host.
std::string Endpoint(const std::string& uri) {
  gchar* scheme = nullptr;
  gchar* host = nullptr;
  gint port = -1;
  if (!g_uri_split_network(uri.c_str(), G_URI_FLAGS_NONE, &scheme, &host, &port, nullptr)) {
    return "";
  }
  const std::string lowerScheme = AsciiLower(scheme ? scheme : "");
  if (port < 0) {
    port = lowerScheme == "https" ? 443 : lowerScheme.rfind("socks", 0) == 0 ? 1080 : 80;
  }
  const std::string endpoint = AsciiLower(host ? host : "");
  g_free(scheme);
  g_free(host);
  return endpoint.empty() ? "" : endpoint + ":" + std::to_string(port);
}

// The proxy list's URI as GIO names the kind: its SOCKS5 always sends the host name.
std::string GioProxyUri(const std::string& proxyUri) {
  const std::string socks5h = "socks5h://";
  if (AsciiLower(proxyUri.substr(0, socks5h.size())) == socks5h)
    return "socks5://" + proxyUri.substr(socks5h.size());
  return proxyUri;
}

// Where a GET for address connects first: a proxy list of the command line wins; without one,
// the same resolver as the pages. proxyUri is "" for a direct GET.
std::string FirstEndpoint(const std::string& address, const ProxyList& proxy,
                          std::string& proxyUri) {
  const std::string scheme = WebScheme(address);
  proxyUri = proxy.Empty() ? ResolverProxy(address) : proxy.UriFor(scheme);
  return Endpoint(proxyUri.empty() ? address : proxyUri);
}

// One GET on a private main context, iterated until each step has answered; the step's
// callback stores its result and clears `waiting`.
struct Transfer {
  GMainContext* context = g_main_context_new();
  GCancellable* cancel = g_cancellable_new();
  SoupSession* session = nullptr;
  bool waiting = false;
  bool connected = false;  // a TCP connection to the host (or the proxy) came about this hop
  GInputStream* stream = nullptr;
  gssize read = 0;
  GError* error = nullptr;
  std::vector<GSource*> timers;

  Transfer() { g_main_context_push_thread_default(context); }
  ~Transfer() {
    for (GSource* timer : timers) {
      g_source_destroy(timer);
      g_source_unref(timer);
    }
    if (stream) g_object_unref(stream);
    if (session) {
      soup_session_abort(session);
      g_object_unref(session);
    }
    // What the session left to be done on its context (closing its connections) is done now.
    while (g_main_context_iteration(context, FALSE)) {
    }
    g_clear_error(&error);
    g_object_unref(cancel);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  void Wait() {
    while (waiting) g_main_context_iteration(context, TRUE);
  }

  // Cancels the transfer after ms, or only while it has not connected yet.
  GSource* CancelAfter(long ms, bool onlyUnconnected) {
    GSource* timer = g_timeout_source_new(static_cast<guint>(std::max(0L, ms)));
    struct Stop {
      Transfer* transfer;
      bool onlyUnconnected;
    };
    g_source_set_callback(
        timer,
        [](gpointer data) -> gboolean {
          const auto* stop = static_cast<Stop*>(data);
          if (!stop->onlyUnconnected || !stop->transfer->connected)
            g_cancellable_cancel(stop->transfer->cancel);
          return G_SOURCE_REMOVE;
        },
        new Stop{this, onlyUnconnected}, [](gpointer data) { delete static_cast<Stop*>(data); });
    g_source_attach(timer, context);
    timers.push_back(timer);
    return timer;
  }

  // Sends msg and waits for its head; the stream of its body, or null with error set.
  GInputStream* Send(SoupMessage* msg) {
    connected = false;
    g_clear_error(&error);
    waiting = true;
    soup_session_send_async(
        session, msg, G_PRIORITY_DEFAULT, cancel,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* t = static_cast<Transfer*>(data);
          t->stream = soup_session_send_finish(SOUP_SESSION(source), result, &t->error);
          t->waiting = false;
        },
        this);
    Wait();
    GInputStream* got = stream;
    stream = nullptr;
    return got;
  }

  // Reads the body, up to one byte more than max; false on an error or a cut.
  bool ReadBody(GInputStream* body, size_t max, std::string& out) {
    std::vector<char> buffer(kChunk);
    for (;;) {
      const gsize want = static_cast<gsize>(std::min<size_t>(kChunk, max + 1 - out.size()));
      waiting = true;
      g_input_stream_read_async(
          body, buffer.data(), want, G_PRIORITY_DEFAULT, cancel,
          [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* t = static_cast<Transfer*>(data);
            t->read = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &t->error);
            t->waiting = false;
          },
          this);
      Wait();
      if (read < 0) return false;
      if (read == 0) return true;
      out.append(buffer.data(), static_cast<size_t>(read));
      if (out.size() > max) return false;
    }
  }
};

void OnNetworkEvent(SoupMessage*, GSocketClientEvent event, GIOStream*, gpointer data) {
  if (event == G_SOCKET_CLIENT_CONNECTED) static_cast<Transfer*>(data)->connected = true;
}

bool IsRedirect(guint status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The address a redirect's Location leads to from base, "" when it is not http(s).
std::string RedirectTarget(const char* location, GUri* base) {
  GUri* next =
      g_uri_parse_relative(base, location, static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr);
  if (!next) return "";
  gchar* text = g_uri_to_string(next);
  g_uri_unref(next);
  std::string target = text ? text : "";
  g_free(text);
  return WebScheme(target).empty() ? "" : target;
}

}  // namespace

void RememberUnreachable(const std::string& address, const ProxyList& proxy,
                         const HttpLimits& limits) {
  if (WebScheme(address).empty()) return;
  std::string proxyUri;
  const std::string endpoint = FirstEndpoint(address, proxy, proxyUri);
  if (!endpoint.empty())
    Remember(endpoint, Clock::now() + std::chrono::milliseconds(limits.unreachableMemoryMs));
}

void ForgetUnreachable(const std::string& address, const ProxyList& proxy) {
  // Every page that loads comes here: with nothing remembered, the resolver is not asked.
  if (!AnyRemembered()) return;
  if (WebScheme(address).empty()) return;
  std::string proxyUri;
  const std::string endpoint = FirstEndpoint(address, proxy, proxyUri);
  if (!endpoint.empty()) Forget(endpoint);
}

std::string HttpGet(const std::string& address, const ProxyList& proxy, const HttpLimits& limits) {
  // The limit holds for the whole call, which blocks the GUI thread: asking the proxy resolver
  // and setting up count against it, not only the transfer.
  const auto start = Clock::now();
  const auto deadline = start + std::chrono::milliseconds(limits.totalTimeoutMs);
  if (WebScheme(address).empty()) return "";
  std::string proxyUri;
  const std::string firstEndpoint = FirstEndpoint(address, proxy, proxyUri);
  if (!firstEndpoint.empty() && IsRemembered(firstEndpoint, start)) return "";

  Transfer t;
  // An explicit resolver: the GET goes through proxyUri or directly, never through what the
  // environment alone says.
  GProxyResolver* resolver = g_simple_proxy_resolver_new(
      proxyUri.empty() ? nullptr : GioProxyUri(proxyUri).c_str(), nullptr);
  t.session =
      soup_session_new_with_options("user-agent", kUserAgent, "proxy-resolver", resolver, nullptr);
  g_object_unref(resolver);
  const long leftMs = static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
  if (leftMs <= 0) return "";
  t.CancelAfter(leftMs, false);
  const auto connectBy =
      Clock::now() + std::chrono::milliseconds(std::min(limits.connectTimeoutMs, leftMs));

  // The endpoint of the last hop: the proxy, or the host a redirect led to.
  std::string endpoint = firstEndpoint;
  std::string hop = address;
  for (long redirects = 0;; ++redirects) {
    if (proxyUri.empty()) endpoint = Endpoint(hop);
    GUri* uri = g_uri_parse(hop.c_str(), static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr);
    if (!uri) return "";
    SoupMessage* msg = soup_message_new_from_uri(SOUP_METHOD_GET, uri);
    // A fresh connection for each hop, so that each tells whether it could connect.
    soup_message_add_flags(
        msg, static_cast<SoupMessageFlags>(SOUP_MESSAGE_NO_REDIRECT | SOUP_MESSAGE_NEW_CONNECTION));
    g_signal_connect(msg, "network-event", G_CALLBACK(OnNetworkEvent), &t);
    const long connectMs = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(connectBy - Clock::now()).count());
    GSource* connectTimer =
        t.CancelAfter(redirects == 0 ? connectMs : std::min(limits.connectTimeoutMs, leftMs), true);
    GInputStream* body = t.Send(msg);
    g_source_destroy(connectTimer);
    const bool connected = t.connected || body;
    const guint status = soup_message_get_status(msg);
    const char* location =
        soup_message_headers_get_one(soup_message_get_response_headers(msg), "Location");
    // An https answer comes over TLS; one without a certificate is the proxy's refusal of
    // the tunnel.
    const bool tunnelRefused =
        body && WebScheme(hop) == "https" && !soup_message_get_tls_peer_certificate(msg);
    const bool redirect = IsRedirect(status) && location;
    std::string next;
    std::string bytes;
    bool whole = false;
    if (body && !tunnelRefused) {
      if (redirect && redirects < limits.maxRedirects) {
        next = RedirectTarget(location, uri);
      } else if (!redirect &&
                 soup_message_headers_get_content_length(soup_message_get_response_headers(msg)) <=
                     static_cast<goffset>(limits.maxBodyBytes)) {
        whole = t.ReadBody(body, limits.maxBodyBytes, bytes);
      }
    }
    if (body) {
      g_input_stream_close(body, nullptr, nullptr);
      g_object_unref(body);
    }
    g_object_unref(msg);
    g_uri_unref(uri);
    if (whole) {
      if (!endpoint.empty()) Forget(endpoint);
      return bytes;
    }
    if (!connected && !endpoint.empty()) {
      Remember(endpoint, Clock::now() + std::chrono::milliseconds(limits.unreachableMemoryMs));
    }
    if (next.empty()) return "";
    hop = next;
  }
}

}  // namespace kivo::gtk
