// The converted filters' files, for the browser and for the compiler it starts: which filters
// a folder holds, and the checksum each compiled filter in the store was made from.
#pragma once

#include <string>
#include <vector>

namespace kivo::gtk {

// The filters of folder (its *.json) by name without .json, in name order.
std::vector<std::string> FilterIds(const std::string& folder);

// The filter's checksum: the one the converter wrote beside it (id.checksum), else one made
// from the filter itself (a folder made by hand). "" when the filter cannot be read.
std::string FilterChecksum(const std::string& folder, const std::string& id);

// The checksum of the filter the store's compiled id was made from, "" for none; and that
// checksum kept once the compiled filter is there.
std::string StoredChecksum(const std::string& store, const std::string& id);
bool KeepChecksum(const std::string& store, const std::string& id, const std::string& checksum);

}  // namespace kivo::gtk
