// Cutting a text out from between two markers, and the latest version out of a reply.
#pragma once

#include <string>

namespace kivo {

// After dropping the first skip bytes: the text between the first opening text and the
// closing text that follows it (everything after the opening text when the closing text is
// empty, everything before the first closing text when the opening text is empty). A count
// below zero or a skip past the end gives the empty text.
std::string TextBetween(const std::string& source, const std::string& opening,
                        const std::string& closing, int skip);

// The first double-quoted text after the last occurrence of the account and 10 more bytes.
std::string LatestVersionIn(const std::string& reply, const std::string& account);

}  // namespace kivo
