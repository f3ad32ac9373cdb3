// What a user types into the address bar, through the handler's fix-up (GoToAddress on the
// in-memory double) and the adapter's completion (UTF-8, as the browse box loads it): the
// typed text survives whole (a searched one as the search's escaped words), the result always
// names a scheme, and completing twice changes nothing; the name a page at that address is
// called by, when it brings no title, is one line no longer than the address.
// Input: the typed bytes (GB18030, anything).
#include "Config.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/SearchCheck.h"
#include "fuzz/StartedProgram.h"
#include "platform/Address.h"
#include "platform/AddressName.h"
#include "platform/gtk/Convert.h"

namespace {

using namespace kivo;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool HasScheme(const std::string& a) {
  const size_t colon = a.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  for (size_t i = 0; i < colon; ++i) {
    const char c = a[i];
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alpha && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
      return false;
  }
  return true;
}

void CheckCompletion(const std::string& s) {
  const std::string done = CompleteAddress(s);
  const std::string t = Trim(s);
  if (t.empty()) {
    FUZZ_CHECK(done.empty());
    return;
  }
  FUZZ_CHECK(done == t || done == "http://" + t || (t.rfind("//", 0) == 0 && done == "http:" + t));
  FUZZ_CHECK(HasScheme(done));
  FUZZ_CHECK(CompleteAddress(done) == done);
  if (t.rfind("http://", 0) == 0 || t.rfind("https://", 0) == 0) FUZZ_CHECK(done == t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string typed(reinterpret_cast<const char*>(data), size);
  CheckCompletion(typed);

  static fuzz::StartedProgram started;
  test::FakePlatform& fake = started.fake;
  fake.log.clear();
  fake.windows.SetText(started.edit, typed);
  EventArgs enter;
  enter.keyCode = 13;
  fake.Fire(started.edit, Event::KeyReleased, enter);
  const std::string loaded = fake.Control(started.box).addressAsked;
  if (fuzz::Searched(typed))
    FUZZ_CHECK(fuzz::IsSearchFor(loaded, typed));
  else
    FUZZ_CHECK(loaded == (typed.find(':') == std::string::npos ? "http://" + typed : typed));
  FUZZ_CHECK(fake.focused == started.box);

  // The adapter's half: GB18030 to UTF-8, then completion.
  const std::string utf8 = gtk::ToUtf8(loaded);
  CheckCompletion(utf8);
  const std::string name = AddressNameBytes(utf8);
  FUZZ_CHECK(name.size() <= utf8.size());
  for (const char c : name)
    FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) != 0x7f);
  return 0;
}
