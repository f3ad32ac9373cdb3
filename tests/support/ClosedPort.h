// A loopback port where nothing listens, for loads and GETs that must be refused.
#pragma once

namespace kivo::test {

// A port on 127.0.0.1 where nothing listens: connecting is refused.
int ClosedPort();

}  // namespace kivo::test
