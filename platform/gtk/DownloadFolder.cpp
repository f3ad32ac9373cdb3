// A download's private folder: made with mkdtemp, entered and left through descriptors that
// never follow a link, emptied and removed at the end.
#include "platform/gtk/DownloadFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace kivo::gtk {
namespace {

constexpr const char* kPrefix = ".kivo-download-";
// WebKit writes "<file>.wkdownload" beside the file it is given and moves it onto the file
// at the end; both stay inside the private folder.
constexpr const char* kFileName = "download";

// This process's start, in clock ticks since boot: with the process id it names this run,
// as a process id alone may come again.
std::string StartTicks(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return "";
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  // Fields from the state on (the third); the start is the twenty-second.
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) return field;
  return "";
}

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

}  // namespace

std::unique_ptr<PrivateFolder> PrivateFolder::Make(const std::string& folder) {
  const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return nullptr;
  std::string path = folder + "/" + kPrefix + std::to_string(getpid()) + "-" +
                     StartTicks("self") + "-XXXXXX";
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
