// The Desktop role: message and question boxes over the window the user is in, the default
// browser, the command line, the run directory and standard error; texts and paths turn
// between the program's GB18030 and UTF-8 here.
#pragma once

#include <string>
#include <vector>

#include "platform/Desktop.h"
#include "platform/gtk/windows/WindowRegistry.h"

namespace kivo::gtk {

class DesktopPort final : public Desktop {
 public:
  // arguments: the program's own, as they came (UTF-8).
  DesktopPort(WindowRegistry& registry, const std::vector<std::string>& arguments);

  void MessageBox(const std::string& text) override;
  bool Confirm(const std::string& text) override;
  void OpenInDefaultBrowser(const std::string& address) override;
  std::vector<std::string> Arguments() override { return m_arguments; }
  std::string RunDirectory() override;
  void PrintError(const std::string& line) override;
  std::string LocalFileAddress(const std::string& path) override;

 private:
  WindowRegistry& m_registry;
  std::vector<std::string> m_arguments;  // program texts
};

}  // namespace kivo::gtk
