// The one table of files, sections and keys.
#include "settings/SettingsFiles.h"

namespace kivo {

namespace {

// Maps each Setting to a file, section and key, then reads or writes that one value through the
// platform's ini role. Reading and writing share the same lookup, so a value is read back from
// where it was written.
struct Place {
  const char* file;
  const char* section;
  const char* key;
};

Place PlaceOf(Setting setting) {
  switch (setting) {
    case Setting::HomePage: return {"Set save.ini", "网址配置", "主页"};
    case Setting::Bookmark: return {"Collection.ini", "收藏夹配置", "收藏网址"};
    case Setting::BookmarkOffer: return {"Collection.ini", "收藏夹配置", "收藏确认"};
    case Setting::SearchTemplate: return {"Set save.ini", "搜索配置", "搜索网址"};
  }
  // Reached only by a value outside the four enumerators, since each of those returns above.
  return {"Collection.ini", "收藏夹配置", "收藏确认"};
}

std::string PathOf(Program& program, const Place& place) {
  return program.platform.desktop.RunDirectory() + "/" + place.file;
}

}  // namespace

std::string ReadSetting(Program& program, Setting setting) {
  const Place place = PlaceOf(setting);
  return program.platform.ini.IniRead(PathOf(program, place), place.section, place.key);
}

bool WriteSetting(Program& program, Setting setting, const std::string& value) {
  const Place place = PlaceOf(setting);
  return program.platform.ini.IniWrite(PathOf(program, place), place.section, place.key, value);
}

}  // namespace kivo
