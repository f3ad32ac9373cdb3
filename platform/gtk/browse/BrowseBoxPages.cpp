// The pages a browse box shows of its own: the empty "about:Tabs" page, and the pages for a
// crashed web process, a failed load and a refused certificate, in the program's language
// rather than WebKit's.
#include <cctype>

#include "platform/gtk/browse/BrowseBoxImpl.h"

namespace kivo::gtk {
namespace {

constexpr size_t kShownAddressBytes = 300;

// The address as page text: escaped, and cut short (never inside a UTF-8 character) so
// that a huge address does not make a huge page.
std::string ShownAddress(const std::string& address) {
  std::string cut = address;
  if (cut.size() > kShownAddressBytes) {
    size_t end = kShownAddressBytes;
    while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) --end;
    cut = cut.substr(0, end) + "…";
  }
  std::string out;
  for (char c : cut) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
    }
  }
  return out;
}

constexpr const char* kPageStyle =
    "body{font-family:sans-serif;color:#333;margin:12% auto 0;max-width:40em;padding:0 2em}"
    "h1{font-size:20px;font-weight:normal;margin-bottom:1em}"
    "p,li{font-size:14px;line-height:1.7}"
    ".address{color:#777;word-break:break-all}";

std::string MessagePage(const std::string& heading, const std::string& text,
                        const std::string& address) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + heading +
         "</title><style>" + kPageStyle + "</style></head><body><h1>" + heading + "</h1><p>" +
         text + "</p><p class=\"address\">" + ShownAddress(address) + "</p></body></html>";
}

// Each reason the certificate was refused, most telling first; a certificate refused for
// none of these is simply invalid.
std::string CertificateReasons(GTlsCertificateFlags errors) {
  static const struct {
    GTlsCertificateFlags flag;
    const char* text;
  } kReasons[] = {
      {G_TLS_CERTIFICATE_UNKNOWN_CA, "证书的颁发者不受信任"},
      {G_TLS_CERTIFICATE_EXPIRED, "证书已过期"},
      {G_TLS_CERTIFICATE_NOT_ACTIVATED, "证书尚未生效"},
      {G_TLS_CERTIFICATE_BAD_IDENTITY, "证书与网站名称不符"},
      {G_TLS_CERTIFICATE_REVOKED, "证书已被吊销"},
  };
  std::string items;
  for (const auto& r : kReasons)
    if (errors & r.flag) items += std::string("<li>") + r.text + "</li>";
  if (items.empty()) items = "<li>证书无效</li>";
  return items;
}

}  // namespace

std::string CertificatePageHeading() {
  return "此网站的安全证书有问题";
}

std::string CertificateContinueAddress(const std::string& token) {
  return std::string(kContinueScheme) + ":" + token;
}

std::string CertificatePageHtml(const std::string& address, const std::string& host,
                                GTlsCertificateFlags errors, const std::string& token,
                                const std::string& extra) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + CertificatePageHeading() +
         "</title><style>" + kPageStyle +
         "body{margin-top:6%}a.continue{display:inline-block;margin-top:1em;padding:6px "
         "14px;font-size:14px;"
         "color:#a00;border:1px solid #a00;border-radius:3px;text-decoration:none}"
         "</style></head><body><h1>" +
         CertificatePageHeading() + "</h1><p>无法确认这是真正的 <b id=\"host\">" +
         ShownAddress(host) + "</b>：</p><ul id=\"reasons\">" + CertificateReasons(errors) +
         "</ul><p>有人可能正试图冒充此网站，窃取您输入的密码或其他信息。建议不要继续访问。"
         "</p><p class=\"address\">" +
         ShownAddress(address) + "</p>" + extra + "<a class=\"continue\" id=\"continue\" href=\"" +
         CertificateContinueAddress(token) + "\">仍然继续访问（不安全）</a></body></html>";
}

bool IsTabsPage(const std::string& address) {
  static const std::string kTabs = "about:tabs";
  if (address.size() != kTabs.size()) return false;
  for (size_t i = 0; i < kTabs.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(address[i])) != kTabs[i]) return false;
  }
  return true;
}

std::string TabsPageHtml() {
  return "<html><head><title></title></head><body></body></html>";
}

std::string CrashPageHeading() {
  return "页面已崩溃";
}

std::string FailurePageHeading() {
  return "无法显示此网页";
}

std::string CrashPageHtml(const std::string& address) {
  return MessagePage(CrashPageHeading(), "此页面的进程意外终止。请点击刷新或输入网址重新打开。",
                     address);
}

std::string FailurePageHtml(const std::string& address) {
  return MessagePage(FailurePageHeading(),
                     "无法打开这个网址。请检查网址是否正确、网络是否连通，然后点击刷新重试。",
                     address);
}

}  // namespace kivo::gtk
