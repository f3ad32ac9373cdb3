// Ini files as GB18030 bytes: SimpleIni in byte mode does the parsing; the atomic replace is
// ours, so that a crash mid-write leaves the old file or the new one, never half of each.
#include "platform/gtk/IniFile.h"

// Byte strings only: the wide-character half of SimpleIni needs a converter we do not use.
// Debian's header holds its template code behind SI_IMPLEMENTATION; compiling it here keeps
// the adapter free of the prebuilt library and of that library's ICU dependency.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace kivo::gtk {
namespace {

// Bigger than any settings file; stops a wrong path (a device, a huge log) from eating memory.
constexpr size_t kMaxFileBytes = 64u << 20;

enum class Loaded { Missing, Ok, Unreadable };

Loaded ReadAll(const std::string& path, std::string& bytes) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Loaded::Missing : Loaded::Unreadable;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return Loaded::Unreadable;
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || bytes.size() + n > kMaxFileBytes) {
      close(fd);
      return Loaded::Unreadable;
    }
    if (n == 0) break;
    bytes.append(buffer, n);
  }
  close(fd);
  return Loaded::Ok;
}

struct Layout {
  bool bom = false;
  bool crlf = false;
};

// A file holding NUL bytes is no ini text (a crash can leave one behind); it reads as empty
// and the next write replaces it.
Layout Parse(const std::string& bytes, CSimpleIniA& ini) {
  ini.SetUnicode(false);
  ini.SetMultiKey(false);
  ini.SetMultiLine(false);
  ini.SetSpaces(false);
  Layout layout;
  if (bytes.find('\0') != std::string::npos) return layout;
  layout.bom = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
  layout.crlf = bytes.find("\r\n") != std::string::npos;
  ini.LoadData(bytes);
  return layout;
}

// SimpleIni writes "\n"; a file that came with CRLF line ends keeps them.
std::string WithLineEnds(const std::string& text, bool crlf) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n' && crlf) out += '\r';
    out += c;
  }
  return out;
}

bool HasLineBreakOrNul(const std::string& s) {
  return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// The file a symbolic link points at is the one to replace, not the link itself.
std::string Target(const std::string& path) {
  char resolved[PATH_MAX];
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && realpath(path.c_str(), resolved)) {
    return resolved;
  }
  return path;
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

bool ReplaceFile(const std::string& path, const std::string& data) {
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp = folder + (folder.back() == '/' ? "" : "/") + "." + name + ".XXXXXX";

  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  mode_t mode = stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, data) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);  // makes the rename itself durable
    close(dir);
  }
  return true;
}

}  // namespace

std::string IniRead(const std::string& path, const std::string& section, const std::string& key) {
  try {
    std::string bytes;
    if (ReadAll(path, bytes) != Loaded::Ok) return "";
    CSimpleIniA ini;
    Parse(bytes, ini);
    const char* value = ini.GetValue(section.c_str(), key.c_str(), nullptr);
    return value ? value : "";
  } catch (...) {
    return "";
  }
}

bool IniWrite(const std::string& path, const std::string& section, const std::string& key,
              const std::string& value) {
  // A line break in any of them would write a different file than the one asked for.
  if (section.empty() || key.empty() || HasLineBreakOrNul(section) || HasLineBreakOrNul(key) ||
      HasLineBreakOrNul(value) || key.find('=') != std::string::npos ||
      section.find(']') != std::string::npos) {
    return false;
  }
  try {
    std::string target = Target(path);
    std::string bytes;
    if (ReadAll(target, bytes) == Loaded::Unreadable) return false;
    CSimpleIniA ini;
    Layout layout = Parse(bytes, ini);
    if (ini.SetValue(section.c_str(), key.c_str(), value.c_str()) < 0) return false;
    std::string text;
    if (ini.Save(text, layout.bom) < 0) return false;
    return ReplaceFile(target, WithLineEnds(text, layout.crlf));
  } catch (...) {
    return false;
  }
}

}  // namespace kivo::gtk
