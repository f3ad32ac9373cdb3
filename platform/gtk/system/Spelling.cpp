// The dictionaries are hunspell's, as Debian installs them (enchant, under WebKit, reads
// them); the locale is read from the environment because the program's own is Chinese.
#include "platform/gtk/system/Spelling.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kivo::gtk {

namespace {

constexpr const char* kEnglish = "en_US";

// "de_DE.UTF-8@euro" -> "de_DE"; "" for C and POSIX.
std::string LanguageOf(const char* locale) {
  if (!locale) return "";
  const std::string name(locale, std::strcspn(locale, ".@"));
  return name == "C" || name == "POSIX" ? std::string() : name;
}

// The locale the user asked for, before the program chose its own texts.
std::string UserLanguage() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    // The program sets LC_ALL to C.UTF-8 itself when the user's locale was C.
    return LanguageOf(value);
  }
  return "";
}

bool HasDictionary(const std::string& language) {
  for (const char* folder : {"/usr/share/hunspell/", "/usr/share/myspell/"}) {
    gchar* dic = g_strconcat(folder, language.c_str(), ".dic", nullptr);
    const bool found = g_file_test(dic, G_FILE_TEST_EXISTS);
    g_free(dic);
    if (found) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> SpellingLanguages() {
  std::vector<std::string> languages;
  const std::string user = UserLanguage();
  if (!user.empty() && user.rfind("zh", 0) != 0 && HasDictionary(user)) languages.push_back(user);
  if (std::find(languages.begin(), languages.end(), kEnglish) == languages.end())
    languages.push_back(kEnglish);
  return languages;
}

void EnableSpelling(WebKitWebContext* context) {
  std::vector<const gchar*> names;
  const std::vector<std::string> languages = SpellingLanguages();
  for (const std::string& l : languages) names.push_back(l.c_str());
  names.push_back(nullptr);
  webkit_web_context_set_spell_checking_languages(context, names.data());
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
}

}  // namespace kivo::gtk
