// The downloads of this run: what the pages handed over to be saved, how far each has come,
// and what the user can do with one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kivo {

enum class DownloadPhase { Running, Finished, Failed, Cancelled };
// Why a download failed: the connection broke, the file could not be written, or otherwise.
enum class DownloadFailure { None, Network, Disk, Other };

struct Download {
  int id = 0;                 // unique in the run, from 1
  std::string name;           // the file's name in the download folder
  std::string folder;         // the download folder, no trailing separator
  std::int64_t received = 0;  // bytes arrived so far
  std::int64_t size = -1;     // the whole file's bytes; -1 while unknown
  DownloadPhase phase = DownloadPhase::Running;
  DownloadFailure failure = DownloadFailure::None;
};

// Every download raises DownloadChanged (args.index: its id, args.download: the download as it
// is then) on each open window bound for it: when it starts, as it progresses (a few times a
// second at most), and when it ends.
class Downloads {
 public:
  virtual ~Downloads() = default;

  virtual std::vector<Download> DownloadList() = 0;  // this run's, in the order they started
  // A running download stops and leaves no file; any other is left as it is.
  virtual void CancelDownload(int id) = 0;
  // The saved file, or the folder it is in, with the desktop's default application; a
  // download that has not finished opens nothing.
  virtual void OpenDownload(int id) = 0;
  virtual void OpenDownloadFolder(int id) = 0;
};

}  // namespace kivo
