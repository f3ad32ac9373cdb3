// The two ini files beside the program, one value per access; the empty text stands for an
// absent value.
#pragma once

#include <string>

#include "core/Program.h"

namespace kivo {

enum class Setting {
  HomePage,       // Set save.ini  [网址配置]   主页
  Bookmark,       // Collection.ini [收藏夹配置] 收藏网址
  BookmarkOffer,  // Collection.ini [收藏夹配置] 收藏确认: the address offered for bookmarking
  SearchTemplate,  // Set save.ini  [搜索配置]   搜索网址: the search address, "%s" for the words
};

// Each access forms the file's path anew from the run directory.
std::string ReadSetting(Program& program, Setting setting);
// False when the file could not be written.
bool WriteSetting(Program& program, Setting setting, const std::string& value);

}  // namespace kivo
