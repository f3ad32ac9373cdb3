// Session files, their locks and atomic replacement, over POSIX files.
#include "platform/gtk/session/SessionFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

namespace kivo::gtk {

namespace {

// Keeps each run's session in files that share one id: .session holds the bytes, .tmp a write in
// progress, and .lock is flocked while the run lives. The constructor takes that lock, so a
// non-blocking flock by another run fails and a free lock marks an ended run. TakePrevious and
// ForgetEnded work through EndedSessions and SweepLeftovers, which delete an ended run's files
// only while holding its lock. Write touches this run's files alone, and EndWithout comes after
// the final Write.
constexpr std::string_view kSuffix = ".session";
constexpr size_t kLargest = 256u << 20;  // larger than any session a window can hold

struct Ended {
  std::string id;
  int lock = -1;  // held while the files are looked at and removed
  struct timespec written {};
};

bool ReadAll(const std::string& path, std::string& out) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > kLargest) {
    close(fd);
    return false;
  }
  out.clear();
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // A write may take only part of the bytes: if 4 of 10 are taken, done is 4 and the next call
    // sends the remaining 6.
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool Newer(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

}  // namespace

SessionFolder::SessionFolder(std::string folder) : m_folder(std::move(folder)) {
  if (g_mkdir_with_parents(m_folder.c_str(), 0700) != 0)
    std::fprintf(stderr, "kivo: cannot create %s\n", m_folder.c_str());
  // The process and the moment it started: unique among the copies that ever used the folder.
  m_id = std::to_string(getpid()) + "-" + std::to_string(g_get_real_time());
  const std::string lock = m_folder + "/" + m_id + ".lock";
  // Another start sweeping leftovers may remove a lock file before it is locked: then again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    m_lock = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lock < 0) return;
    struct stat held {
    }, named{};
    // A sweep can unlink the file between open and flock, leaving the lock on a nameless file that
    // no other run would find. Equal inode numbers show that the name still leads to the locked
    // file.
    if (flock(m_lock, LOCK_EX) == 0 && fstat(m_lock, &held) == 0 &&
        stat(lock.c_str(), &named) == 0 && held.st_ino == named.st_ino)
      return;
    close(m_lock);
    m_lock = -1;
  }
}

SessionFolder::~SessionFolder() {
  if (m_lock >= 0) close(m_lock);  // the lock goes with the process anyway
}

namespace {

// The sessions of the copies that have ended, each with its lock now held by us.
std::vector<Ended> EndedSessions(const std::string& folder, const std::string& own) {
  std::vector<Ended> ended;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return ended;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name.size() <= kSuffix.size() || name[0] == '.' ||
        name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
      continue;
    Ended s;
    s.id = name.substr(0, name.size() - kSuffix.size());
    if (s.id == own) continue;
    // O_CREAT gives a session whose lock file is missing one to hold, so it can be claimed like
    // the others.
    s.lock = open((folder + "/" + s.id + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (s.lock < 0) continue;
    if (flock(s.lock, LOCK_EX | LOCK_NB) != 0) {  // that copy still runs
      close(s.lock);
      continue;
    }
    struct stat st {};
    if (stat((folder + "/" + name).c_str(), &st) != 0) {  // gone meanwhile
      close(s.lock);
      continue;
    }
    s.written = st.st_mtim;
    ended.push_back(std::move(s));
  }
  closedir(dir);
  return ended;
}

void Remove(const std::string& folder, Ended& s) {
  // The lock file goes last and its descriptor is closed after that, so the id stays claimed while
  // its other files are removed.
  for (const char* suffix : {".session", ".tmp", ".lock"})
    g_unlink((folder + "/" + s.id + suffix).c_str());
  close(s.lock);
  s.lock = -1;
}

// The locks and temporaries of copies that ended without a session to keep (or were killed
// while they wrote their first).
void SweepLeftovers(const std::string& folder, const std::string& own) {
  std::vector<std::string> ids;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name.compare(dot, 5, ".lock") != 0 ||
        dot + 5 != name.size())
      continue;
    if (const std::string id = name.substr(0, dot); id != own) ids.push_back(id);
  }
  closedir(dir);
  for (const std::string& id : ids) {
    if (g_file_test((folder + "/" + id + ".session").c_str(), G_FILE_TEST_EXISTS)) continue;
    // Opened without O_CREAT, so a lock file that has gone is not made anew. The session is looked
    // for again under the lock, because the run may have saved and ended since the first look.
    Ended s{id, open((folder + "/" + id + ".lock").c_str(), O_RDWR | O_CLOEXEC), {}};
    if (s.lock < 0) continue;
    if (flock(s.lock, LOCK_EX | LOCK_NB) == 0 &&
        !g_file_test((folder + "/" + id + ".session").c_str(), G_FILE_TEST_EXISTS))
      Remove(folder, s);
    else
      close(s.lock);
  }
}

}  // namespace

std::string SessionFolder::TakePrevious() {
  SweepLeftovers(m_folder, m_id);
  std::vector<Ended> ended = EndedSessions(m_folder, m_id);
  size_t last = ended.size();
  // An index equal to ended.size() means none is chosen yet. Write times 10, 30, 20 set last to 0,
  // then 1, where it stays; with nothing ended, both loops are skipped and "" is returned.
  for (size_t i = 0; i < ended.size(); ++i)
    if (last == ended.size() || Newer(ended[i].written, ended[last].written)) last = i;
  std::string bytes;
  for (size_t i = 0; i < ended.size(); ++i) {
    if (i == last) {
      if (!ReadAll(m_folder + "/" + ended[i].id + ".session", bytes)) bytes.clear();
      // Only the lock is released. The newest session's files stay on disk, so a crash before this
      // run's first save does not lose them; ForgetEnded removes them.
      close(ended[i].lock);
    } else {
      Remove(m_folder, ended[i]);
    }
  }
  return bytes;
}

void SessionFolder::ForgetEnded() {
  for (Ended& s : EndedSessions(m_folder, m_id)) Remove(m_folder, s);
  SweepLeftovers(m_folder, m_id);
}

// Must follow the last Write: a session written once the lock's name is gone would look ended to
// other starts while this run still lives.
void SessionFolder::EndWithout() {
  g_unlink(OwnFile().c_str());
  g_unlink((m_folder + "/" + m_id + ".lock").c_str());
}

bool SessionFolder::Write(const std::string& bytes) {
  const std::string target = OwnFile();
  if (bytes.empty()) return g_unlink(target.c_str()) == 0 || errno == ENOENT;
  // The temporary name is fixed per run, so two Writes must not overlap; SessionWriter joins its
  // thread before it writes from the caller's. Flushing before the rename keeps the target name
  // from leading to half-written data.
  const std::string temporary = m_folder + "/" + m_id + ".tmp";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes) && fdatasync(fd) == 0;
  close(fd);
  if (!written || rename(temporary.c_str(), target.c_str()) != 0) {
    g_unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace kivo::gtk
