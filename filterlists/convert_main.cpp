// The build's converter: filter lists in, content filters out.
//   kivo-filter-convert [--without-generic-hiding] OUT_PREFIX LIST...
// writes OUT_PREFIX-1.json, OUT_PREFIX-2.json … (each within WebKit's limit of rules), each with
// its checksum beside it (OUT_PREFIX-1.checksum …: the browser compares it with the one its
// compiled filter was made from, without reading the filter), and prints the lines converted and
// those skipped, by kind.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "filterlists/FilterRules.h"

namespace {

// FNV-1a, 64 bits, with the length: enough to tell one conversion from the next.
std::string Checksum(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char out[48];
  std::snprintf(out, sizeof out, "%016" PRIx64 "-%zu", hash, text.size());
  return out;
}

bool Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (out.flush()) return true;
  std::cerr << "kivo-filter-convert: cannot write " << path << "\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  kivo::filterlists::Converter converter;
  if (argc > 1 && std::string(argv[1]) == "--without-generic-hiding") {
    converter.LeaveOutGenericHiding();
    --argc;
    ++argv;
  }
  if (argc < 3) {
    std::cerr << "usage: kivo-filter-convert [--without-generic-hiding] OUT_PREFIX LIST...\n";
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::cerr << "kivo-filter-convert: cannot read " << argv[i] << "\n";
      return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    converter.AddList(text.str());
  }
  const kivo::filterlists::Conversion result = converter.Finish();
  const std::vector<std::string> filters = kivo::filterlists::FilterJson(result);
  if (filters.empty()) {
    std::cerr << "kivo-filter-convert: the exceptions alone exceed a filter's rules\n";
    return 1;
  }
  for (size_t i = 0; i < filters.size(); ++i) {
    const std::string part = std::string(argv[1]) + "-" + std::to_string(i + 1);
    if (!Write(part + ".json", filters[i]) || !Write(part + ".checksum", Checksum(filters[i])))
      return 1;
  }
  // Parts left from an earlier, longer conversion would be loaded with the new ones.
  for (size_t i = filters.size() + 1;; ++i) {
    const std::string part = std::string(argv[1]) + "-" + std::to_string(i);
    std::remove((part + ".checksum").c_str());
    if (std::remove((part + ".json").c_str()) != 0) break;
  }
  size_t skipped = 0;
  for (const auto& [kind, count] : result.skipped) skipped += count;
  size_t rules = 0;
  for (const std::string& filter : filters)
    for (char c : filter) rules += c == '\n';
  std::cout << "filters: " << result.converted << " rules converted into " << rules
            << " content rules in " << filters.size() << " filter(s); " << skipped << " skipped";
  for (const auto& [kind, count] : result.skipped) std::cout << ", " << kind << " " << count;
  std::cout << "\n";
  return 0;
}
