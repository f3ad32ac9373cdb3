// The double's desktop.
#include "tests/support/fake/FakeDesktop.h"

namespace kivo::test {

void FakeDesktop::MessageBox(const std::string& text) {
  messages.push_back(text);
  if (onMessage) onMessage(text);
}

bool FakeDesktop::Confirm(const std::string& text) {
  questions.push_back(text);
  return confirmAnswer;
}

// As the adapter answers for plain paths (no ".", "..", or bytes that need escaping).
std::string FakeDesktop::LocalFileAddress(const std::string& path) {
  if (path.empty()) return "";
  const std::string absolute = path[0] == '/' ? path : workingFolder + "/" + path;
  return localFiles.count(absolute) ? "file://" + absolute : "";
}

}  // namespace kivo::test
