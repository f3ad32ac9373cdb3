// Ini files as GB18030 bytes: SimpleIni in byte mode does the parsing; the atomic replace is
// ours, so that a crash mid-write leaves the old file or the new one, never half of each, and
// so is the lock around read-modify-write, so that two programs writing one file lose no key.
#include "platform/gtk/IniFile.h"

// Byte strings only: the wide-character half of SimpleIni needs a converter we do not use.
// Debian's header holds its template code behind SI_IMPLEMENTATION; compiling it here keeps
// the adapter free of the prebuilt library and of that library's ICU dependency.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string_view>
#include <vector>

namespace kivo::gtk {
namespace {

// Bigger than any settings file; stops a wrong path (a device, a huge log) from eating memory.
constexpr size_t kMaxFileBytes = 64u << 20;

// Another writer holds the lock for milliseconds; one that holds it this long is stuck, and a
// failed write is better than a frozen window.
constexpr int kLockWaitMs = 5000;

// mkostemp's "XXXXXX": the temporary beside a file is "." + name + "." + six characters.
constexpr size_t kTempSuffix = 6;

struct Place {
  std::string folder;  // with a trailing '/'
  std::string name;
};

Place PlaceOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"./", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// An exclusive flock on the folder that holds the file, for one read-modify-write. The file
// itself cannot carry the lock: the rename puts a new inode in its place; a lock on the folder
// needs no lock file that would be left lying beside the settings.
class WriteLock {
 public:
  explicit WriteLock(const Place& place) {
    m_fd = open(place.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) return;
    for (int waited = 0;; ++waited) {
      if (flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        m_held = true;
        return;
      }
      if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= kLockWaitMs) return;
      const timespec pause = {0, 1000000};
      nanosleep(&pause, nullptr);
    }
  }
  ~WriteLock() {
    if (m_fd >= 0) close(m_fd);  // closing releases the lock
  }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;
  bool Held() const { return m_held; }

 private:
  int m_fd = -1;
  bool m_held = false;
};

// A writer killed between creating its temporary and renaming it leaves the temporary behind.
// Nothing reads one, but they would pile up; under the lock no other writer owns one.
void RemoveStaleTemporaries(const Place& place) {
  DIR* dir = opendir(place.folder.c_str());
  if (!dir) return;
  const std::string prefix = "." + place.name + ".";
  while (dirent* e = readdir(dir)) {
    std::string entry = e->d_name;
    if (entry.size() == prefix.size() + kTempSuffix &&
        entry.compare(0, prefix.size(), prefix) == 0) {
      unlinkat(dirfd(dir), entry.c_str(), 0);
    }
  }
  closedir(dir);
}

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
  bool readable = false;  // ini text, not a file with NUL bytes
  bool bom = false;
  bool crlf = false;
};

// The line without the byte order marks among its leading blanks.
std::string WithoutLeadingMarks(std::string_view line) {
  std::string out;
  size_t i = 0;
  for (;;) {
    if (line.substr(i, 3) == "\xEF\xBB\xBF") {
      i += 3;
    } else if (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
      out += line[i++];
    } else {
      break;
    }
  }
  out.append(line.substr(i));
  return out;
}

// The text as SimpleIni sees its lines ("\r\n", "\r" and "\n" each end one), with "\n" line
// ends and without broken headers: a "[section" line without its ']' would make SimpleIni read
// on into the lines after it for the ']', swallow them into one name, and add a line on every
// write. Such a line reads as nothing, like any other line that is no entry. A byte order mark
// counts at the start of the file only (Layout keeps it); one at the start of a later line
// (files joined together) is dropped, or it would turn into the file's own when that line
// comes first in a write.
std::string Lines(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t from = 0;
  while (from < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", from);
    if (end == std::string::npos) end = bytes.size();
    std::string line = WithoutLeadingMarks(std::string_view(bytes.data() + from, end - from));
    size_t first = line.find_first_not_of(" \t");
    bool broken = first != std::string::npos && line[first] == '[' &&
                  line.find(']', first) == std::string::npos;
    if (!broken) out += line;
    if (end < bytes.size()) out += '\n';
    from = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return out;
}

// A value with spaces at either end, or with quotes around it, is stored in quotes: read back,
// it is exactly what was written (a bare value would lose its spaces or its quotes).
bool NeedsQuotes(const std::string& v) {
  if (v.empty()) return false;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  return blank(v.front()) || blank(v.back()) ||
         (v.size() >= 2 && v.front() == '"' && v.back() == '"');
}

void QuoteWhereNeeded(CSimpleIniA& ini) {
  CSimpleIniA::TNamesDepend sections, keys;
  ini.GetAllSections(sections);
  for (const auto& section : sections) {
    ini.GetAllKeys(section.pItem, keys);
    for (const auto& key : keys) {
      const std::string v = ini.GetValue(section.pItem, key.pItem, "");
      if (NeedsQuotes(v)) ini.SetValue(section.pItem, key.pItem, ("\"" + v + "\"").c_str());
    }
  }
}

// A file holding NUL bytes is no ini text (a crash can leave one behind); it reads as empty
// and the next write replaces it.
Layout Parse(const std::string& bytes, CSimpleIniA& ini) {
  ini.SetUnicode(false);
  ini.SetMultiKey(false);
  ini.SetMultiLine(false);
  ini.SetSpaces(false);
  ini.SetQuotes(true);  // one pair of quotes around a value is taken off when read
  Layout layout;
  if (bytes.find('\0') != std::string::npos) return layout;
  layout.readable = true;
  layout.bom = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
  layout.crlf = bytes.find("\r\n") != std::string::npos;
  ini.LoadData(Lines(bytes));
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

// Whole comment lines (from their ';' or '#'), without line ends, in file order.
std::vector<std::string> CommentLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && (line[first] == ';' || line[first] == '#'))
      lines.push_back(line.substr(first));
    from = end + 1;
  }
  return lines;
}

// SimpleIni keeps a comment with the entry that follows it; comments with none after them
// (the end of the file, an entry dropped as a duplicate) would be lost. They go at the end.
void KeepLostComments(const std::string& before, std::string& after) {
  std::multiset<std::string> kept;
  for (std::string& c : CommentLines(after)) kept.insert(std::move(c));
  std::string lost;
  for (const std::string& c : CommentLines(before)) {
    auto it = kept.find(c);
    if (it != kept.end())
      kept.erase(it);
    else
      lost += c + "\n";
  }
  if (lost.empty()) return;
  if (!after.empty() && after.back() != '\n') after += '\n';
  after += lost;
}

// Names in an ini file carry no surrounding blanks (SimpleIni drops them when it reads) and no
// leading byte order mark (Lines drops it), so reads and writes drop them too: " key" means
// "key" either way.
std::string Name(const std::string& s) {
  std::string name = WithoutLeadingMarks(s);
  size_t first = name.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return name.substr(first, name.find_last_not_of(" \t") - first + 1);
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

bool ReplaceFile(const std::string& path, const Place& place, const std::string& data) {
  const std::string& folder = place.folder;
  std::string temp = folder + "." + place.name + "." + std::string(kTempSuffix, 'X');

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
    const char* value = ini.GetValue(Name(section).c_str(), Name(key).c_str(), nullptr);
    return value ? value : "";
  } catch (...) {
    return "";
  }
}

bool IniWrite(const std::string& path, const std::string& sectionAsked, const std::string& keyAsked,
              const std::string& value) {
  const std::string section = Name(sectionAsked);
  const std::string key = Name(keyAsked);
  // A line break in any of them, or a key that would read as a section or a comment, would
  // write a different file than the one asked for.
  if (section.empty() || key.empty() || HasLineBreakOrNul(section) || HasLineBreakOrNul(key) ||
      HasLineBreakOrNul(value) || key.find('=') != std::string::npos ||
      section.find(']') != std::string::npos || key.find_first_of("[;#") == 0) {
    return false;
  }
  try {
    std::string target = Target(path);
    Place place = PlaceOf(target);
    if (place.name.empty()) return false;  // a folder, not a file
    WriteLock lock(place);
    if (!lock.Held()) return false;
    RemoveStaleTemporaries(place);
    std::string bytes;
    if (ReadAll(target, bytes) == Loaded::Unreadable) return false;
    CSimpleIniA ini;
    Layout layout = Parse(bytes, ini);
    if (ini.SetValue(section.c_str(), key.c_str(), value.c_str()) < 0) return false;
    QuoteWhereNeeded(ini);
    std::string text;
    if (ini.Save(text, false) < 0) return false;
    if (layout.readable) KeepLostComments(Lines(bytes), text);
    // SimpleIni writes its mark only for a store it took for UTF-8; the mark it never saw
    // (Lines took it off) goes back here, after the comments are compared without it.
    if (layout.bom) text.insert(0, "\xEF\xBB\xBF");
    return ReplaceFile(target, place, WithLineEnds(text, layout.crlf));
  } catch (...) {
    return false;
  }
}

}  // namespace kivo::gtk
