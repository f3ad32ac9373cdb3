// The saved session as bytes: a header naming the format and its version, the tabs with
// their lengths, and a checksum over all of it, so that a cut or damaged file reads as such.
#pragma once

#include <string>

#include "core/SessionMemory.h"

namespace kivo {

enum class SessionRead {
  Ok,
  Cut,      // ours, but short or damaged
  Foreign,  // not a saved session of ours
  Newer,    // ours, in a format newer than this program reads
};

std::string ComposeSession(const SavedSession& session);
// Fills session only when the bytes read as Ok; a front outside the tabs reads as Cut.
SessionRead ParseSession(const std::string& bytes, SavedSession& session);

}  // namespace kivo
