// The update check's reply is whatever a server sends. The latest version cut out of it is a
// quoted piece of the reply, exactly what the rule gives for plain ASCII replies, and turns
// into valid UTF-8 for the label that shows it.
// Input: account NUL reply (an empty account stands for the configured one).
#include <glib.h>

#include "Config.h"
#include "fuzz/FuzzInput.h"
#include "info/TextBetween.h"
#include "platform/gtk/Convert.h"

namespace {

bool Ascii(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) > 0x7F) return false;
  return true;
}

// The rule over single bytes: after the last account and 10 more bytes, the text between the
// next two double quotes.
std::string AsciiRule(const std::string& reply, const std::string& account) {
  const size_t last = reply.rfind(account);
  const long skip = (last == std::string::npos ? -1L : static_cast<long>(last) + 1) +
                    static_cast<long>(account.size()) + 10;
  if (skip >= static_cast<long>(reply.size())) return "";
  const std::string rest = skip > 0 ? reply.substr(static_cast<size_t>(skip)) : reply;
  const size_t open = rest.find('"');
  if (open == std::string::npos) return "";
  const size_t close = rest.find('"', open + 1);
  if (close == std::string::npos) return "";
  return rest.substr(open + 1, close - open - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> f = kivo::fuzz::Fields(data, size, 1);
  const std::string account = f[0].empty() ? kivo::config::UpdateAccount : f[0];
  const std::string& reply = f[1];

  const std::string latest = kivo::LatestVersionIn(reply, account);
  FUZZ_CHECK(latest.find('"') == std::string::npos);
  if (!latest.empty()) {
    const size_t at = reply.find("\"" + latest + "\"");
    FUZZ_CHECK(at != std::string::npos);
  }
  if (Ascii(reply) && Ascii(account)) FUZZ_CHECK(latest == AsciiRule(reply, account));

  // What the version label receives: valid UTF-8 between the NUL bytes a reply may carry
  // (GLib's check stops at a NUL).
  const std::string shown = kivo::gtk::ToUtf8(latest);
  for (size_t from = 0; from <= shown.size();) {
    size_t nul = shown.find('\0', from);
    if (nul == std::string::npos) nul = shown.size();
    FUZZ_CHECK(g_utf8_validate(shown.data() + from, static_cast<gssize>(nul - from), nullptr));
    from = nul + 1;
  }
  FUZZ_CHECK(latest.empty() == shown.empty());
  return 0;
}
