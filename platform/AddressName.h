// What an address is called where its page brings no title of its own.
#pragma once

#include <string>

namespace kivo {

// The last segment of the address's path that is not empty (its query and fragment aside),
// percent-decoded; else its host (without user or port). An address without a host
// ("about:blank", "data:text/plain,...") is called by itself up to its first ',', since a data:
// address may hold a whole file; a blob: address by the address inside it. Decoded bytes come
// as they are (UTF-8 from most sites, GBK from some), with control characters dropped, for
// the caller to read as text. "" for "".
std::string AddressNameBytes(const std::string& address);

}  // namespace kivo
