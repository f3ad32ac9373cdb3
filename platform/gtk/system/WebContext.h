// The one web context every browse box is made on: its proxy, sandbox and web profile apply to
// every page of the run.
#pragma once

#include <webkit2/webkit2.h>

namespace kivo::gtk {

// Made on first use; lives as long as the process.
WebKitWebContext* SharedWebContext();

}  // namespace kivo::gtk
