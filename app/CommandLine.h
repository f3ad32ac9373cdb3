// The command line: nothing, an address, or a proxy followed by an address.
#pragma once

#include <string>

#include "core/Program.h"

namespace kivo {

// The rest of MainWindow's created handler: the first page, the proxy, placement and the
// hand-over value for bookmarking.
void StartWithCommandLine(Program& program);

// What "--version" or "--help" as the first argument prints on standard output instead of
// starting (no window, no display needed); the empty text for any other argument.
std::string CommandLineReply(const std::string& firstArgument);

// The proxy list text for one host and port, the same for ftp, http, https and socks.
std::string ProxyListText(const std::string& host, const std::string& port);

// Installs the command line's proxy for every browse box and the HTTP GET.
void ApplyCommandLineProxy(Program& program, const std::string& host, const std::string& port);

}  // namespace kivo
