// A download's private folder: made with mkdtemp, entered and left through descriptors that
// never follow a link, emptied and removed at the end; and the sweep of those a run that
// ended without its cleanup left behind.
#include "platform/gtk/DownloadFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <regex>
#include <vector>

#include "platform/gtk/Processes.h"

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
  // Private folders, and the earlier scheme's files: ours and WebKit's part beside it.
  static const std::regex kOwnFolder(R"(\.kivo-download-(\d+)-(\d+)-[A-Za-z0-9]{6})");
  static const std::regex kEarlierFile(R"(\.kivo-download-(\d+)-\d+-\d+(\.wkdownload~?)?)");
  const uid_t me = geteuid();
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name.rfind(kPrefix, 0) != 0) continue;
    struct stat st {};
    if (fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != me) continue;
    std::smatch m;
    if (S_ISDIR(st.st_mode) && std::regex_match(name, m, kOwnFolder)) {
      if (WriterRuns(std::atoi(m[1].str().c_str()), m[2].str())) continue;
      const int ownFd =
          openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (ownFd < 0) continue;
      struct stat own {};
      // Still the folder looked at, and still ours.
      if (fstat(ownFd, &own) == 0 && own.st_ino == st.st_ino && own.st_dev == st.st_dev &&
          own.st_uid == me)
        RemoveFolder(folderFd, name, ownFd);
      close(ownFd);
    } else if (S_ISREG(st.st_mode) && std::regex_match(name, m, kEarlierFile)) {
      if (!WriterRuns(std::atoi(m[1].str().c_str()), "")) unlinkat(folderFd, name.c_str(), 0);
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
