// The pages a browse box shows of its own: the empty "about:Tabs" page, and the pages for a
// crashed web process and a failed load, in the program's language rather than WebKit's.
#include <cctype>

#include "platform/gtk/BrowseBoxImpl.h"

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

std::string MessagePage(const std::string& heading, const std::string& text,
                        const std::string& address) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + heading +
         "</title><style>"
         "body{font-family:sans-serif;color:#333;margin:12% auto 0;max-width:40em;padding:0 2em}"
         "h1{font-size:20px;font-weight:normal;margin-bottom:1em}"
         "p{font-size:14px;line-height:1.7}"
         ".address{color:#777;word-break:break-all}"
         "</style></head><body><h1>" +
         heading + "</h1><p>" + text + "</p><p class=\"address\">" + ShownAddress(address) +
         "</p></body></html>";
}

}  // namespace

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
