// The desktop and the process around the program: message and question boxes, default browser,
// command line, run directory, standard error, local files.
#pragma once

#include <string>
#include <vector>

namespace kivo {

class Desktop {
 public:
  virtual ~Desktop() = default;

  virtual void MessageBox(const std::string& text) = 0;
  // A question with 确定 and 取消: true for 确定; 取消 and closing the box answer false.
  virtual bool Confirm(const std::string& text) = 0;
  virtual void OpenInDefaultBrowser(const std::string& address) = 0;
  virtual std::vector<std::string> Arguments() = 0;      // without the program's own path
  virtual std::string RunDirectory() = 0;                // no trailing separator
  virtual void PrintError(const std::string& line) = 0;  // one line on standard error
  // The file:// address of the existing local file a path names (absolute, or relative to the
  // working folder); the empty text when it names none.
  virtual std::string LocalFileAddress(const std::string& path) = 0;
};

}  // namespace kivo
