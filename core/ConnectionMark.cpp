// The connection's picture in the address bar and its note.
#include "core/ConnectionMark.h"

#include <ctime>

#include "core/Program.h"
#include "ui/MainWindow.h"

namespace kivo {

namespace {

// Turns what a browse box reports of a page's connection into an icon with a tooltip, and into the
// text of the note behind it. MarkFor alone decides the icon; ConnectionHeading and
// ConnectionDetails start from its result, so note and icon agree. FollowConnection stores the
// connection in program.front and raises connectionPending, which RenderFrontPage clears once the
// icon is written. ShowConnectionDetails reads that stored copy, not the box.
enum class Scheme { Other, Http, Https };

Scheme SchemeOf(const std::string& address) {
  const size_t colon = address.find(':');
  if (colon == std::string::npos) return Scheme::Other;
  std::string scheme = address.substr(0, colon);
  for (char& c : scheme)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (scheme == "https") return Scheme::Https;
  if (scheme == "http") return Scheme::Http;
  return Scheme::Other;
}

// Each problem the user let pass, most telling first, as the certificate page names them.
std::string Problems(int errors) {
  static const struct {
    int bit;
    const char* text;
  } kProblems[] = {
      {kCertificateUnknownIssuer, "证书的颁发者不受信任"},
      {kCertificateExpired, "证书已过期"},
      {kCertificateNotActivated, "证书尚未生效"},
      {kCertificateBadIdentity, "证书与网站名称不符"},
      {kCertificateRevoked, "证书已被吊销"},
      {kCertificateInsecure, "证书使用的算法不安全"},
  };
  std::string text;
  // errors is a set of bits, so several texts can join: expired and bad identity together give
  // "证书已过期，证书与网站名称不符".
  for (const auto& p : kProblems)
    if (errors & p.bit) text += (text.empty() ? "" : "，") + std::string(p.text);
  // Errors may be nonzero with none of the listed bits set; the note still needs a reason.
  return text.empty() ? "证书无效" : text;
}

}  // namespace

ConnectionMark MarkFor(const PageConnection& connection) {
  if (connection.ownPage) return {};
  switch (SchemeOf(connection.address)) {
    case Scheme::Https:
      // WebKit knows no certificate for it (nothing came yet): nothing to vouch for.
      if (!connection.encrypted) return {};
      if (connection.errors != 0) return {EditIcon::Warning, "不安全：证书错误"};
      return {EditIcon::Padlock, "连接是安全的"};
    case Scheme::Http: return {EditIcon::OpenPadlock, "连接不安全"};
    case Scheme::Other: return {};
  }
  return {};
}

std::string CertificateDate(std::int64_t seconds) {
  if (seconds == 0) return "未知";
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return "未知";
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 come out as 2026年12月.
  return std::to_string(local.tm_year + 1900) + "年" + std::to_string(local.tm_mon + 1) + "月" +
         std::to_string(local.tm_mday) + "日";
}

std::string ConnectionHeading(const PageConnection& connection) {
  return MarkFor(connection).tooltip;
}

std::string ConnectionDetails(const PageConnection& connection) {
  const ConnectionMark mark = MarkFor(connection);
  // Empty text tells ShowConnectionDetails that there is no note to open.
  if (mark.icon == EditIcon::None) return "";
  std::string text = "网站：" + connection.host + "\n";
  // Plain http leaves here, before the lines that quote a certificate.
  if (mark.icon == EditIcon::OpenPadlock)
    return text + "此网站未使用加密连接，您发送或接收的信息（如密码）可能被他人看到或篡改。";
  if (mark.icon == EditIcon::Warning)
    text += "问题：" + Problems(connection.errors) + "\n您已选择仍然继续访问此网站。\n";
  else
    text += "此网站的证书有效，您与它之间的连接已加密。\n";
  return text + "颁发给：" + connection.subject + "\n颁发者：" + connection.issuer + "\n有效期：" +
         CertificateDate(connection.validFrom) + " 至 " + CertificateDate(connection.validUntil);
}

void FollowConnection(Program& program, ComponentRef box) {
  // Without this check a page loading in another tab would replace the front page's connection and
  // icon.
  if (!(box == program.CurrentBrowseBox())) return;  // a tab behind shows it when chosen
  program.front.connection = program.platform.boxes.Connection(box);
  program.front.connectionPending = true;
  RenderFrontPage(program);
}

void ShowConnectionDetails(Program& program) {
  const PageConnection& connection = program.front.connection;
  const std::string details = ConnectionDetails(connection);
  if (details.empty()) return;
  program.platform.windows.ShowIconNote(program.Main(ui::MainWindow::编辑框1),
                                        ConnectionHeading(connection), details);
}

}  // namespace kivo
