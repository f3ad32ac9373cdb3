// Files that are read whole and replaced whole: a crash mid-write leaves the old file or the
// new one, never half of each, and two programs rewriting one file lose nothing of each other.
#pragma once

#include <functional>
#include <string>

namespace kivo::gtk {

enum class FileRead { Missing, Ok, Unreadable };

// The whole file into bytes; Unreadable for anything but a regular file under 64 MiB.
FileRead ReadWholeFile(const std::string& path, std::string& bytes);

// Under a lock on the file's folder: reads the file (a missing one as empty), lets edit turn
// its bytes into the new ones, and puts them in its place through a temporary file in the same
// folder, flushed and renamed. A link is followed to the file it names. False when the file
// cannot be read, the lock is not had within seconds, edit says false or the write fails.
bool RewriteFile(const std::string& path,
                 const std::function<bool(const std::string& before, std::string& after)>& edit);

}  // namespace kivo::gtk
