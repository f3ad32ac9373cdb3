// Reading a saved session: any bytes read as a whole session or as cut, foreign or newer, never
// more; a session read is composed again into bytes that read back as the same session, its
// front tab is one of its tabs, and no cut of those bytes reads as a session.
// Input: the file's bytes.
#include "fuzz/FuzzInput.h"
#include "tabs/SessionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kivo;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  SavedSession session;
  session.front = -7;
  const SessionRead read = ParseSession(bytes, session);
  if (read != SessionRead::Ok) {
    FUZZ_CHECK(session.front == -7 && session.tabs.empty());  // left as it was
    return 0;
  }
  FUZZ_CHECK(session.tabs.empty()
                 ? session.front == 0
                 : session.front >= 0 && static_cast<size_t>(session.front) < session.tabs.size());
  const std::string again = ComposeSession(session);
  SavedSession reread;
  FUZZ_CHECK(ParseSession(again, reread) == SessionRead::Ok && reread == session);
  for (size_t cut : {size_t{0}, again.size() / 2, again.size() - 1}) {
    SavedSession part;
    FUZZ_CHECK(ParseSession(again.substr(0, cut), part) != SessionRead::Ok);
  }
  return 0;
}
