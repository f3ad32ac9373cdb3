// The build's converter: filter lists in, content filters out.
//   kivo-filter-convert OUT_PREFIX LIST...
// writes OUT_PREFIX-1.json, OUT_PREFIX-2.json … (each within WebKit's limit of rules) and prints
// the lines converted and those skipped, by kind.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "filterlists/FilterRules.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: kivo-filter-convert OUT_PREFIX LIST...\n";
    return 2;
  }
  kivo::filterlists::Converter converter;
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
    const std::string path = std::string(argv[1]) + "-" + std::to_string(i + 1) + ".json";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << filters[i];
    if (!out.flush()) {
      std::cerr << "kivo-filter-convert: cannot write " << path << "\n";
      return 1;
    }
  }
  // Parts left from an earlier, longer conversion would be loaded with the new ones.
  for (size_t i = filters.size() + 1;; ++i)
    if (std::remove((std::string(argv[1]) + "-" + std::to_string(i) + ".json").c_str()) != 0) break;
  size_t skipped = 0;
  for (const auto& [kind, count] : result.skipped) skipped += count;
  std::cout << "filters: " << result.converted << " rules converted into " << result.rules.size()
            << " content rules in " << filters.size() << " filter(s); " << skipped << " skipped";
  for (const auto& [kind, count] : result.skipped) std::cout << ", " << kind << " " << count;
  std::cout << "\n";
  return 0;
}
