// Cutting texts out of the update check's reply.
#include "info/TextBetween.h"

#include "platform/Text.h"

namespace kivo {

std::string TextBetween(const std::string& source, const std::string& opening,
                        const std::string& closing, int skip) {
  // A negative skip keeps the whole source, as "the last (length - skip) bytes" would.
  const std::string s = skip > 0 ? text::Right(source, text::Len(source) - skip) : source;
  const int n = text::Len(s);
  if (closing.empty()) {
    const int at = text::Find(s, opening);
    return at == -1 ? std::string() : text::Mid(s, at + text::Len(opening), n);
  }
  if (opening.empty()) {
    const int at = text::Find(s, closing);
    return at == -1 ? std::string() : text::Left(s, at - 1);
  }
  const int at = text::Find(s, opening);
  if (at == -1) return {};
  const std::string rest = text::Mid(s, at + text::Len(opening), n);
  // A missing closing text gives the count -2, hence the empty text.
  return text::Mid(rest, 1, text::Find(rest, closing) - 1);
}

std::string LatestVersionIn(const std::string& reply, const std::string& account) {
  const int last = text::FindLast(reply, account);
  return TextBetween(reply, "\"", "\"", last + text::Len(account) + 10);
}

}  // namespace kivo
