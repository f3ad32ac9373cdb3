// The program's history store and nothing else, recording visits as fast as they land, for the
// kill and two-copies trials: history_writer FILE PREFIX COUNT (COUNT < 0: until killed). Each
// visit is PREFIX<n>, retitled once; a line "n" on stdout says it has landed (the port told its
// listeners and the store finds it). "anew" says the store was found broken at start.
#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/reliability/HistoryFiles.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: history_writer FILE PREFIX COUNT\n");
    return 2;
  }
  const std::string prefix = argv[2];
  const long count = std::strtol(argv[3], nullptr, 10);
  kivo::test::OpenHistory history(argv[1]);
  if (!history.opened) return 3;
  if (history->TakeStartedAnew()) std::printf("anew\n");
  for (long n = 0; count < 0 || n < count; ++n) {
    const std::string address = prefix + std::to_string(n);
    history->RecordVisit(address, "page " + std::to_string(n), "");
    history->Retitle(address, "title " + std::to_string(n), "ye");
    const int before = history.changes;
    if (!kivo::test::LoopUntil([&] {
          return history.changes > before &&
                 !history->Find({address.substr(address.size() > 40 ? address.size() - 40 : 0)}, 1)
                      .empty();
        }))
      return 4;
    std::printf("%ld\n", n);
    std::fflush(stdout);
  }
  return 0;
}
