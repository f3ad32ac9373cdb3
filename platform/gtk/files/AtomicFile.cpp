// The atomic replace: a temporary beside the file, flushed, renamed over it, the folder
// flushed too; and the lock around read-modify-write, so that two writers lose nothing.
#include "platform/gtk/files/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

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
    done += static_cast<size_t>(n);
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

FileRead ReadWholeFile(const std::string& path, std::string& bytes) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? FileRead::Missing : FileRead::Unreadable;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return FileRead::Unreadable;
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || bytes.size() + static_cast<size_t>(n) > kMaxFileBytes) {
      close(fd);
      return FileRead::Unreadable;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return FileRead::Ok;
}

bool RewriteFile(const std::string& path,
                 const std::function<bool(const std::string& before, std::string& after)>& edit) {
  std::string target = Target(path);
  Place place = PlaceOf(target);
  if (place.name.empty()) return false;  // a folder, not a file
  WriteLock lock(place);
  if (!lock.Held()) return false;
  RemoveStaleTemporaries(place);
  std::string bytes;
  if (ReadWholeFile(target, bytes) == FileRead::Unreadable) return false;
  std::string after;
  if (!edit(bytes, after)) return false;
  return ReplaceFile(target, place, after);
}

}  // namespace kivo::gtk
