// The endpoints ("host:port", lower case) that could not be connected to lately, so that the
// blocking GET does not make the window wait for them again. Safe from any thread.
#pragma once

#include <chrono>
#include <string>

namespace kivo::gtk {

using Clock = std::chrono::steady_clock;

bool IsRemembered(const std::string& endpoint, Clock::time_point now);
void Remember(const std::string& endpoint, Clock::time_point until);
void Forget(const std::string& endpoint);
bool AnyRemembered();

}  // namespace kivo::gtk
