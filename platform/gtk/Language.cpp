// gettext takes the language list from LANGUAGE, except under the C locale, where it ignores
// it and keeps the untranslated English. C.UTF-8 is the C locale in UTF-8, built into the C
// library, so no locale has to be generated: under C (LANG=C, or a locale that is not
// installed) it takes C's place, and LANGUAGE then chooses the translations.
#include "platform/gtk/Language.h"

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace kivo::gtk {

void ChooseChineseTranslations() {
  setlocale(LC_ALL, "");
  const char* messages = setlocale(LC_MESSAGES, nullptr);
  if (!messages || std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0) {
    setenv("LC_ALL", "C.UTF-8", 1);
    setlocale(LC_ALL, "C.UTF-8");
  }
  setenv("LANGUAGE", "zh_CN", 1);
}

}  // namespace kivo::gtk
