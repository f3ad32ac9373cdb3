// A stand-in for the program writing its ini files: the real adapter's IniWrite in a loop.
//   ini_writer loop FOLDER       writes both settings files in turn, for ever, and after each
//                                write puts "S n" or "C n" on standard output (n: the value's
//                                number), until it is killed
//   ini_writer keys FILE NAME N  writes N new keys NAME0 .. NAME(N-1) into one file, as two
//                                programs sharing a file would
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gtk/files/IniFile.h"
#include "tests/reliability/IniValues.h"

namespace {

void Ack(char file, long n) {
  char line[32];
  const int len = std::snprintf(line, sizeof line, "%c %ld\n", file, n);
  // One write per line: the reader sees whole lines, even after a kill.
  if (write(1, line, static_cast<size_t>(len)) != len) std::exit(3);
}

int Loop(const std::string& folder, long from) {
  const std::string setSave = folder + "/" + kivo::test::kSetSaveFile;
  const std::string collection = folder + "/" + kivo::test::kCollectionFile;
  for (long n = from;; ++n) {
    if (!kivo::gtk::IniWrite(setSave, kivo::test::kHomeSection, kivo::test::kHomeKey,
                             kivo::test::ValueFor(n)))
      return 2;
    Ack('S', n);
    if (!kivo::gtk::IniWrite(collection, kivo::test::kBookmarkSection, kivo::test::kBookmarkKey,
                             kivo::test::ValueFor(n)))
      return 2;
    Ack('C', n);
  }
}

int Keys(const std::string& file, const std::string& name, int count) {
  for (int i = 0; i < count; ++i) {
    if (!kivo::gtk::IniWrite(file, kivo::test::kBookmarkSection, name + std::to_string(i),
                             std::to_string(i)))
      return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "loop" && argc == 4) return Loop(argv[2], std::atol(argv[3]));
  if (mode == "keys" && argc == 5) return Keys(argv[2], argv[3], std::atoi(argv[4]));
  std::fprintf(stderr, "usage: ini_writer loop FOLDER FIRST | keys FILE NAME COUNT\n");
  return 64;
}
