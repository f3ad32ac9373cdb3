// Where a running download is written: a folder of its own inside the download folder, which
// no one else can enter, so that no name another user can guess or plant a link at is ever
// opened in a download folder that others may write to.
#pragma once

#include <memory>
#include <string>

namespace kivo::gtk {

class PrivateFolder {
 public:
  // A new folder (mode 0700, a name no one can guess) in folder; null when it cannot be made.
  static std::unique_ptr<PrivateFolder> Make(const std::string& folder);
  // Removes whatever is left in it, and the folder itself.
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  // The file WebKit is to write; WebKit writes beside it, in the same folder, until it is done.
  std::string FilePath() const;
  // Gives the finished file the name in the download folder, never replacing what has that
  // name (a link too): false with errno (EEXIST when the name is taken) otherwise.
  bool MoveOut(const std::string& name);

 private:
  PrivateFolder(int folderFd, int ownFd, std::string path);
  int m_folderFd;  // the download folder
  int m_ownFd;     // this folder, opened as made: a name swapped meanwhile is not followed
  std::string m_path;
};

// Removes what runs that ended without their cleanup (a crash, a kill) left in the download
// folder: the private folders, and the temporary files of the earlier scheme, of processes
// that no longer run. Only this user's entries, and never through a link. Blocks while it
// reads the folder: for a worker thread.
void SweepLeftovers(const std::string& folder);

}  // namespace kivo::gtk
