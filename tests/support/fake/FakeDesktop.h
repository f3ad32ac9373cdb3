// The double's desktop: the command line and run directory a test gives, the message and
// question boxes shown, the local files that exist.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/Desktop.h"

namespace kivo::test {

class FakeDesktop final : public Desktop {
 public:
  // What a test sets up.
  std::vector<std::string> arguments;
  std::string runDirectory = "/run/kivo";
  std::string workingFolder = "/home/kivo";  // where relative paths start
  std::set<std::string> localFiles;          // absolute paths of existing local files
  // Runs while a message box is shown.
  std::function<void(const std::string& text)> onMessage;
  // The answer to every question box (true: 确定).
  bool confirmAnswer = true;
  // What a test reads back.
  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::vector<std::string> opened;  // addresses opened in the default browser
  std::vector<std::string> errors;

  void MessageBox(const std::string& text) override;
  bool Confirm(const std::string& text) override;
  void OpenInDefaultBrowser(const std::string& address) override { opened.push_back(address); }
  std::vector<std::string> Arguments() override { return arguments; }
  std::string RunDirectory() override { return runDirectory; }
  void PrintError(const std::string& line) override { errors.push_back(line); }
  std::string LocalFileAddress(const std::string& path) override;
};

}  // namespace kivo::test
