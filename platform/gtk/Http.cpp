// Blocking HTTP GET over one libcurl easy transfer, bounded in time and size, because it runs
// on the GUI thread.
#include "platform/gtk/Http.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>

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
  std::string scheme = address.substr(0, sep);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "http" || scheme == "https" ? scheme : "";
}

// libcurl and the TLS libraries below it take about 10 ms to load, which start-up need not
// wait for: the program links none of it and loads it on first use (or from PrepareHttp).
struct Curl {
  decltype(&curl_global_init) globalInit = nullptr;
  decltype(&curl_easy_init) easyInit = nullptr;
  decltype(&curl_easy_setopt) easySetopt = nullptr;
  decltype(&curl_easy_perform) easyPerform = nullptr;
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
              Symbol(library, "curl_easy_cleanup", api.easyCleanup) &&
              api.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!api.ready) std::fprintf(stderr, "kivo: no HTTP: libcurl.so.4 is incomplete\n");
  return api;
}

const Curl& Api() {
  static const Curl api = LoadCurl();  // one load, whichever thread comes first
  return api;
}

}  // namespace

void PrepareHttp() {
  (void)Api();
}

std::string HttpGet(const std::string& address, const ProxyList& proxy, const HttpLimits& limits) {
  // The limit holds for the whole call, which blocks the GUI thread: loading libcurl (when
  // the preload has not finished yet) and setting up count against it, not only the transfer.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.totalTimeoutMs);
  std::string scheme = WebScheme(address);
  if (scheme.empty()) return "";
  const Curl& api = Api();
  if (!api.ready) return "";

  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(api.easyInit(), api.easyCleanup);
  if (!curl) return "";
  CURL* c = curl.get();
  Sink sink;
  sink.maxBytes = limits.maxBodyBytes;
  std::string proxyUri = proxy.UriFor(scheme);  // "" also turns off http_proxy from the env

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
  api.easySetopt(c, CURLOPT_WRITEFUNCTION, WriteCb);
  api.easySetopt(c, CURLOPT_WRITEDATA, &sink);
  if (api.easyPerform(c) != CURLE_OK) return "";
  return std::move(sink.body);
}

}  // namespace kivo::gtk
