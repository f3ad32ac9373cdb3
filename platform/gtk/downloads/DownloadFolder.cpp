// A download's private folder: made with mkdtemp, entered and left through descriptors that
// never follow a link, emptied and removed at the end; and the sweep of those a run that
// ended without its cleanup left behind.
#include "platform/gtk/downloads/DownloadFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/gtk/downloads/Processes.h"

namespace kivo::gtk {
namespace {

// ".kivo-download-<pid>-<start>-XXXXXX": the run that writes in it, by its process id and
// start, and mkdtemp's letters.
constexpr const char* kPrefix = ".kivo-download-";
// WebKit writes "<file>.wkdownload" beside the file it is given and moves it onto the file
// at the end; both stay inside the private folder.
constexpr const char* kFileName = "download";

// Removes a folder of ours and what is in it; a link (at the name or inside) is removed,
// never followed.
void RemoveFolder(int parentFd, const std::string& name, int ownFd) {
  const int fd = dup(ownFd);
  if (DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr) {
    std::vector<std::string> names;
    while (dirent* e = readdir(dir))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
        names.push_back(e->d_name);
    for (const std::string& n : names)
      if (unlinkat(ownFd, n.c_str(), 0) != 0 && errno == EISDIR)
        unlinkat(ownFd, n.c_str(), AT_REMOVEDIR);
    closedir(dir);
  } else if (fd >= 0) {
    close(fd);
  }
  unlinkat(parentFd, name.c_str(), AT_REMOVEDIR);
}

// Whether the process that made a leftover still runs: the same run for a private folder;
// for a file of the earlier scheme, which named the process id alone, a process of this
// program's name under that id.
bool WriterRuns(pid_t pid, const std::string& start) {
  if (pid == getpid()) return true;
  if (!start.empty()) return Runs({pid, start});
  const std::string name = ProcessName(pid);
  return !name.empty() && name == ProcessName(getpid());
}

// A leftover's name, read: "<pid>-<start>-XXXXXX" after the prefix for a private folder,
// "<pid>-<id>-<n>" with ".wkdownload" (and a "~" of its backup) or not for the earlier scheme.
struct Leftover {
  pid_t pid = 0;
  std::string start;  // a private folder's; "" for the earlier scheme
};

bool ReadNumber(const std::string& name, size_t& at, std::string& number) {
  const size_t from = at;
  while (at < name.size() && std::isdigit(static_cast<unsigned char>(name[at]))) ++at;
  number = name.substr(from, at - from);
  return !number.empty() && number.size() < 20;
}

std::optional<Leftover> ReadLeftover(const std::string& name, bool isFolder) {
  size_t at = std::strlen(kPrefix);
  std::string pid, second, third;
  if (name.compare(0, at, kPrefix) != 0 || !ReadNumber(name, at, pid) || name[at++] != '-' ||
      !ReadNumber(name, at, second) || at >= name.size() || name[at++] != '-')
    return std::nullopt;
  Leftover leftover;
  leftover.pid = static_cast<pid_t>(std::atol(pid.c_str()));
  if (isFolder) {
    const std::string letters = name.substr(at);
    const bool madeByMkdtemp =
        letters.size() == 6 && std::all_of(letters.begin(), letters.end(), [](char c) {
          return std::isalnum(static_cast<unsigned char>(c));
        });
    if (!madeByMkdtemp) return std::nullopt;
    leftover.start = second;
    return leftover;
  }
  if (!ReadNumber(name, at, third)) return std::nullopt;
  const std::string rest = name.substr(at);
  if (!rest.empty() && rest != ".wkdownload" && rest != ".wkdownload~") return std::nullopt;
  return leftover;
}

}  // namespace

void SweepLeftovers(const std::string& folder) {
  const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return;
  const int listFd = dup(folderFd);
  DIR* dir = listFd >= 0 ? fdopendir(listFd) : nullptr;
  if (!dir) {
    if (listFd >= 0) close(listFd);
    close(folderFd);
    return;
  }
  const uid_t me = geteuid();
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name.rfind(kPrefix, 0) != 0) continue;
    struct stat st {};
    if (fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != me) continue;
    // Private folders, and the earlier scheme's files: ours and WebKit's part beside it.
    const bool isFolder = S_ISDIR(st.st_mode);
    const std::optional<Leftover> leftover =
        isFolder || S_ISREG(st.st_mode) ? ReadLeftover(name, isFolder) : std::nullopt;
    if (!leftover || WriterRuns(leftover->pid, leftover->start)) continue;
    if (isFolder) {
      const int ownFd =
          openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (ownFd < 0) continue;
      struct stat own {};
      // Still the folder looked at, and still ours.
      if (fstat(ownFd, &own) == 0 && own.st_ino == st.st_ino && own.st_dev == st.st_dev &&
          own.st_uid == me)
        RemoveFolder(folderFd, name, ownFd);
      close(ownFd);
    } else {
      unlinkat(folderFd, name.c_str(), 0);
    }
  }
  closedir(dir);
  close(folderFd);
}

std::unique_ptr<PrivateFolder> PrivateFolder::Make(const std::string& folder) {
  const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return nullptr;
  std::string path =
      folder + "/" + kPrefix + std::to_string(getpid()) + "-" + ProcessStart(getpid()) + "-XXXXXX";
  int ownFd = -1;
  if (mkdtemp(path.data())) {
    ownFd = openat(folderFd, path.substr(folder.size() + 1).c_str(),
                   O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (ownFd < 0) rmdir(path.c_str());
  }
  if (ownFd < 0) {
    close(folderFd);
    return nullptr;
  }
  return std::unique_ptr<PrivateFolder>(new PrivateFolder(folderFd, ownFd, std::move(path)));
}

PrivateFolder::PrivateFolder(int folderFd, int ownFd, std::string path)
    : m_folderFd(folderFd), m_ownFd(ownFd), m_path(std::move(path)) {}

PrivateFolder::~PrivateFolder() {
  RemoveFolder(m_folderFd, m_path.substr(m_path.rfind('/') + 1), m_ownFd);
  close(m_ownFd);
  close(m_folderFd);
}

std::string PrivateFolder::FilePath() const {
  return m_path + "/" + kFileName;
}

bool PrivateFolder::MoveOut(const std::string& name) {
  if (renameat2(m_ownFd, kFileName, m_folderFd, name.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without RENAME_NOREPLACE: a hard link fails when the name is taken.
  if (linkat(m_ownFd, kFileName, m_folderFd, name.c_str(), 0) != 0) return false;
  unlinkat(m_ownFd, kFileName, 0);
  return true;
}

}  // namespace kivo::gtk
