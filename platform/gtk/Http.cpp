// Blocking HTTP GET over one libcurl easy transfer, bounded in time and size, because it runs
// on the GUI thread.
#include "platform/gtk/Http.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>
#include <mutex>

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

}  // namespace

std::string HttpGet(const std::string& address, const ProxyList& proxy, const HttpLimits& limits) {
  std::string scheme = WebScheme(address);
  if (scheme.empty()) return "";
  static std::once_flag globalInit;
  std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return "";
  CURL* c = curl.get();
  Sink sink;
  sink.maxBytes = limits.maxBodyBytes;
  std::string proxyUri = proxy.UriFor(scheme);  // "" also turns off http_proxy from the env

  curl_easy_setopt(c, CURLOPT_URL, address.c_str());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, limits.maxRedirects);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(c, CURLOPT_USERAGENT, "kivo-browser/1.2.55");
  curl_easy_setopt(c, CURLOPT_PROXY, proxyUri.c_str());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteCb);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  if (curl_easy_perform(c) != CURLE_OK) return "";
  return std::move(sink.body);
}

}  // namespace kivo::gtk
