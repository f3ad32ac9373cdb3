// A folder of the fuzz target's own for the files it writes, removed when the process ends,
// and whole files in and out of it.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace kivo::fuzz {

// The names in folder, "." and ".." aside.
inline std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* e = readdir(dir))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
      names.push_back(e->d_name);
  closedir(dir);
  return names;
}

inline std::string& MadeFolder() {
  static std::string folder;
  return folder;
}

inline void RemoveMadeFolder() {
  const std::string& folder = MadeFolder();
  for (const std::string& name : Entries(folder)) unlink((folder + "/" + name).c_str());
  rmdir(folder.c_str());
}

// Made once per process: under KIVO_FUZZ_DIR when fuzz/run.sh sets it (it removes them all,
// as fork mode ends its jobs without their exit handlers), else in memory, else in /tmp.
inline std::string Folder() {
  std::string& folder = MadeFolder();
  if (!folder.empty()) return folder;
  const char* parent = std::getenv("KIVO_FUZZ_DIR");
  std::string pattern = std::string(parent && *parent ? parent : "/dev/shm") + "/kivo-fuzz-XXXXXX";
  char* made = mkdtemp(pattern.data());
  if (!made) {
    pattern = "/tmp/kivo-fuzz-XXXXXX";
    made = mkdtemp(pattern.data());
  }
  if (!made) std::abort();
  folder = made;
  std::atexit(RemoveMadeFolder);
  return folder;
}

// The file holds exactly bytes; a target that cannot write its own folder stops.
inline void Put(const std::string& path, const std::string& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    std::abort();
  close(fd);
}

// The file's bytes; nothing when there is no such file.
inline std::string Get(const std::string& path) {
  std::string bytes;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<size_t>(n));
  close(fd);
  return bytes;
}

}  // namespace kivo::fuzz
