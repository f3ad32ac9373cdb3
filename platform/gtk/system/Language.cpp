// gettext takes the language list from LANGUAGE, except under the C locale, where it ignores
// it and keeps the untranslated English. C.UTF-8 is the C locale in UTF-8, built into the C
// library, so no locale has to be generated: under C (LANG=C, or a locale that is not
// installed) it takes C's place, and LANGUAGE then chooses the translations.
#include "platform/gtk/system/Language.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kivo::gtk {

namespace {

// The variables changed, with the user's values (none: unset); empty until the choice.
std::vector<std::pair<std::string, std::optional<std::string>>>& UserValues() {
  static std::vector<std::pair<std::string, std::optional<std::string>>> values;
  return values;
}

void Set(const char* name, const char* value) {
  const char* old = std::getenv(name);
  UserValues().push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
  setenv(name, value, 1);
}

}  // namespace

void ChooseChineseTranslations() {
  if (!UserValues().empty()) return;  // once per process
  setlocale(LC_ALL, "");
  const char* messages = setlocale(LC_MESSAGES, nullptr);
  if (!messages || std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0) {
    Set("LC_ALL", "C.UTF-8");
    setlocale(LC_ALL, "C.UTF-8");
  }
  Set("LANGUAGE", "zh_CN");
}

void GiveBackUserLanguage(Gio::AppLaunchContext& context) {
  for (const auto& [name, value] : UserValues()) {
    if (value)
      context.setenv(name, *value);
    else
      context.unsetenv(name);
  }
}

}  // namespace kivo::gtk
