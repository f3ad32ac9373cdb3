// Blocking HTTP GET over one libcurl easy transfer, bounded in time and size, because it runs
// on the GUI thread.
#include "platform/gtk/net/Http.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>

#include "platform/gtk/net/ProxyResolver.h"
#include "platform/gtk/net/UnreachableHosts.h"

namespace kivo::gtk {
namespace {

struct Sink {
  std::string body;
  size_t maxBytes = 0;
};

size_t WriteCb(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  size_t n = size * count;
  if (sink->body.size() + n > sink->maxBytes) return 0;  // curl aborts the transfer
  try {
    sink->body.append(data, n);
  } catch (...) {
    return 0;
  }
  return n;
}

// "http" or "https" (lower case) when the address starts with one, else "".
std::string WebScheme(const std::string& address) {
  size_t sep = address.find("://");
  if (sep == std::string::npos) return "";
  const std::string scheme = AsciiLower(address.substr(0, sep));
  return scheme == "http" || scheme == "https" ? scheme : "";
}

// libcurl and the TLS libraries below it take about 10 ms to load, which start-up need not
// wait for: the program links none of it and loads it on first use (or from PrepareHttp).
struct Curl {
  decltype(&curl_global_init) globalInit = nullptr;
  decltype(&curl_easy_init) easyInit = nullptr;
  decltype(&curl_easy_setopt) easySetopt = nullptr;
  decltype(&curl_easy_perform) easyPerform = nullptr;
  decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&curl_easy_cleanup) easyCleanup = nullptr;
  bool ready = false;
};

template <typename Fn>
bool Symbol(void* library, const char* name, Fn& fn) {
  fn = reinterpret_cast<Fn>(dlsym(library, name));
  return fn != nullptr;
}

Curl LoadCurl() {
  Curl api;
  void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);  // never closed
  if (!library) {
    std::fprintf(stderr, "kivo: no HTTP: %s\n", dlerror());
    return api;
  }
  api.ready = Symbol(library, "curl_global_init", api.globalInit) &&
              Symbol(library, "curl_easy_init", api.easyInit) &&
              Symbol(library, "curl_easy_setopt", api.easySetopt) &&
              Symbol(library, "curl_easy_perform", api.easyPerform) &&
              Symbol(library, "curl_easy_getinfo", api.easyGetinfo) &&
              Symbol(library, "curl_easy_cleanup", api.easyCleanup) &&
              api.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!api.ready) std::fprintf(stderr, "kivo: no HTTP: libcurl.so.4 is incomplete\n");
  return api;
}

const Curl& Api() {
  static const Curl api = LoadCurl();  // one load, whichever thread comes first
  return api;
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

// The TCP connection to the host or proxy never came about. Through a proxy, a host name
// the proxy's side could not resolve says nothing about the proxy.
bool FailedToConnect(const Curl& api, CURL* c, CURLcode result, bool viaProxy) {
  if (result == CURLE_COULDNT_RESOLVE_PROXY || result == CURLE_COULDNT_CONNECT) return true;
  if (result == CURLE_COULDNT_RESOLVE_HOST) return !viaProxy;
  if (result != CURLE_OPERATION_TIMEDOUT) return false;
  curl_off_t connectUs = 0;
  return api.easyGetinfo(c, CURLINFO_CONNECT_TIME_T, &connectUs) == CURLE_OK && connectUs == 0;
}

}  // namespace

void PrepareHttp() {
  (void)Api();
}

namespace {

// Where a GET for address connects first: a proxy list of the command line wins; without one,
// the same resolver as the pages. proxyUri is "" for a direct GET.
std::string FirstEndpoint(const std::string& address, const ProxyList& proxy,
                          std::string& proxyUri) {
  const std::string scheme = WebScheme(address);
  proxyUri = proxy.Empty() ? ResolverProxy(address) : proxy.UriFor(scheme);
  return Endpoint(proxyUri.empty() ? address : proxyUri);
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
  // The limit holds for the whole call, which blocks the GUI thread: loading libcurl (when
  // the preload has not finished yet) and setting up count against it, not only the transfer.
  const auto start = Clock::now();
  const auto deadline = start + std::chrono::milliseconds(limits.totalTimeoutMs);
  std::string scheme = WebScheme(address);
  if (scheme.empty()) return "";
  // proxyUri "" also turns off curl's own reading of http_proxy and no_proxy from the
  // environment.
  std::string proxyUri;
  const std::string firstEndpoint = FirstEndpoint(address, proxy, proxyUri);
  if (!firstEndpoint.empty() && IsRemembered(firstEndpoint, start)) return "";
  const Curl& api = Api();
  if (!api.ready) return "";

  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(api.easyInit(), api.easyCleanup);
  if (!curl) return "";
  CURL* c = curl.get();
  Sink sink;
  sink.maxBytes = limits.maxBodyBytes;

  api.easySetopt(c, CURLOPT_URL, address.c_str());
  api.easySetopt(c, CURLOPT_NOSIGNAL, 1L);
  const long leftMs = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            deadline - std::chrono::steady_clock::now())
                                            .count());
  if (leftMs <= 0) return "";
  api.easySetopt(c, CURLOPT_CONNECTTIMEOUT_MS, std::min(limits.connectTimeoutMs, leftMs));
  api.easySetopt(c, CURLOPT_TIMEOUT_MS, leftMs);
  api.easySetopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  api.easySetopt(c, CURLOPT_MAXREDIRS, limits.maxRedirects);
  api.easySetopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  api.easySetopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  api.easySetopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
  api.easySetopt(c, CURLOPT_ACCEPT_ENCODING, "");
  api.easySetopt(c, CURLOPT_USERAGENT, "kivo-browser/1.2.55");
  api.easySetopt(c, CURLOPT_PROXY, proxyUri.c_str());
  api.easySetopt(c, CURLOPT_NOPROXY, "");
  api.easySetopt(c, CURLOPT_WRITEFUNCTION, WriteCb);
  api.easySetopt(c, CURLOPT_WRITEDATA, &sink);
  const CURLcode result = api.easyPerform(c);

  // The endpoint of the last hop: the proxy, or the host a redirect led to.
  std::string endpoint = firstEndpoint;
  char* effective = nullptr;
  if (proxyUri.empty() && api.easyGetinfo(c, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK &&
      effective) {
    endpoint = Endpoint(effective);
  }
  if (result == CURLE_OK) {
    if (!endpoint.empty()) Forget(endpoint);
    return std::move(sink.body);
  }
  if (!endpoint.empty() && FailedToConnect(api, c, result, !proxyUri.empty())) {
    Remember(endpoint, Clock::now() + std::chrono::milliseconds(limits.unreachableMemoryMs));
  }
  return "";
}

}  // namespace kivo::gtk
