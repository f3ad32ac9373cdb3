// The pages a browse box shows of its own (a crashed page, a failed load, a refused
// certificate) carry the address, the host and the certificate's faults, which a site chooses.
// None of that becomes markup: every tag and attribute of a page is one its template has for
// the same faults, the texts between them hold no '>' or '"' and no '&' but an entity, the
// address and the host read back as given (their control characters dropped, a long one cut
// between characters and ended with "…"), and each listed reason is one per fault.
// Input: faults (a number: the GTlsCertificateFlags bits) NUL host NUL address (UTF-8, anything).
#include <glib.h>

#include <algorithm>
#include <bit>

#include "fuzz/FuzzInput.h"
#include "platform/gtk/browse/BrowseBoxImpl.h"

namespace {

using namespace kivo::gtk;

constexpr size_t kShownBytes = 300;  // where a long address is cut
const std::string kEllipsis = "…";
const std::string kToken = "0123456789abcdef";

// A page as the tags it is made of and the texts between them.
struct Markup {
  std::vector<std::string> tags;
  std::vector<std::string> texts;  // texts[i] comes before tags[i]; the last one after all
};

Markup Parse(const std::string& html) {
  Markup m;
  size_t from = 0;
  for (;;) {
    const size_t open = html.find('<', from);
    m.texts.push_back(html.substr(from, open == std::string::npos ? open : open - from));
    if (open == std::string::npos) return m;
    const size_t close = html.find('>', open);
    FUZZ_CHECK(close != std::string::npos);
    m.tags.push_back(html.substr(open, close + 1 - open));
    from = close + 1;
  }
}

// The text that follows the tag, which must be there once.
std::string TextAfter(const Markup& m, const std::string& tag) {
  size_t found = 0, at = 0;
  for (size_t i = 0; i < m.tags.size(); ++i)
    if (m.tags[i] == tag) ++found, at = i;
  FUZZ_CHECK(found == 1);
  return m.texts[at + 1];
}

bool StartsWith(const std::string& s, size_t at, const char* what) {
  return s.compare(at, std::char_traits<char>::length(what), what) == 0;
}

// The text as the browser reads it: its entities undone. Only the four escapes occur.
std::string Unescaped(const std::string& text) {
  static const struct {
    const char* entity;
    char c;
  } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
  std::string out;
  for (size_t i = 0; i < text.size();) {
    FUZZ_CHECK(text[i] != '>' && text[i] != '"');
    if (text[i] != '&') {
      out += text[i++];
      continue;
    }
    bool known = false;
    for (const auto& e : kEntities) {
      if (!StartsWith(text, i, e.entity)) continue;
      out += e.c;
      i += std::char_traits<char>::length(e.entity);
      known = true;
      break;
    }
    FUZZ_CHECK(known);
  }
  return out;
}

bool IsUtf8(const std::string& s) {
  return g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr);
}

// Without the bytes a page text leaves out: C0 controls and DEL.
std::string Visible(const std::string& s) {
  std::string out;
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
  return out;
}

// How given (an address or a host) reads on the page.
void CheckShown(const std::string& text, const std::string& given) {
  const std::string shown = Unescaped(text);
  if (given.size() <= kShownBytes) {
    FUZZ_CHECK(shown == Visible(given));
    return;
  }
  FUZZ_CHECK(shown.size() >= kEllipsis.size() &&
             shown.compare(shown.size() - kEllipsis.size(), kEllipsis.size(), kEllipsis) == 0);
  const std::string start = shown.substr(0, shown.size() - kEllipsis.size());
  // Cut at a character's start: for UTF-8 at most three bytes before the limit.
  size_t cut = kShownBytes + 1;
  while (cut-- > 0 && Visible(given.substr(0, cut)) != start) {
  }
  FUZZ_CHECK(cut <= kShownBytes);
  if (IsUtf8(given)) FUZZ_CHECK(cut + 3 >= kShownBytes && IsUtf8(given.substr(0, cut)));
}

// A page for the given texts against its template: the same page for empty ones.
Markup CheckPage(const std::string& page, const std::string& page0,
                 const std::vector<std::string>& given) {
  const Markup m = Parse(page);
  FUZZ_CHECK(m.tags == Parse(page0).tags);
  for (const std::string& text : m.texts) Unescaped(text);
  bool utf8 = IsUtf8(page0);
  for (const std::string& g : given) utf8 = utf8 && IsUtf8(g);
  if (utf8) FUZZ_CHECK(IsUtf8(page));
  return m;
}

int Count(const Markup& m, const std::string& tag) {
  int n = 0;
  for (const std::string& t : m.tags) n += t == tag;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> f = kivo::fuzz::Fields(data, size, 2);
  const auto faults = static_cast<GTlsCertificateFlags>(
      static_cast<unsigned>(kivo::fuzz::Count(f[0])) & G_TLS_CERTIFICATE_VALIDATE_ALL);
  const std::string& host = f[1];
  const std::string& address = f[2];
  const std::string addressTag = "<p class=\"address\">";

  const Markup crash = CheckPage(CrashPageHtml(address), CrashPageHtml(""), {address});
  CheckShown(TextAfter(crash, addressTag), address);
  const Markup failure = CheckPage(FailurePageHtml(address), FailurePageHtml(""), {address});
  CheckShown(TextAfter(failure, addressTag), address);

  const Markup certificate =
      CheckPage(CertificatePageHtml(address, host, faults, kToken),
                CertificatePageHtml("", "", faults, kToken), {address, host});
  CheckShown(TextAfter(certificate, addressTag), address);
  CheckShown(TextAfter(certificate, "<b id=\"host\">"), host);
  // The button goes where only this page's token leads.
  FUZZ_CHECK(Count(certificate, "<a class=\"continue\" id=\"continue\" href=\"" +
                                    CertificateContinueAddress(kToken) + "\">") == 1);
  // One reason per fault it names, or the one that says the certificate is invalid.
  const unsigned named = faults & (G_TLS_CERTIFICATE_UNKNOWN_CA | G_TLS_CERTIFICATE_BAD_IDENTITY |
                                   G_TLS_CERTIFICATE_NOT_ACTIVATED | G_TLS_CERTIFICATE_EXPIRED |
                                   G_TLS_CERTIFICATE_REVOKED);
  FUZZ_CHECK(Count(certificate, "<li>") == std::max(1, std::popcount(named)));
  return 0;
}
