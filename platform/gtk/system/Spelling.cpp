// The dictionaries are hunspell's, as Debian installs them (enchant, under WebKit, reads
// them); the locale is read from the environment because the program's own is Chinese.
#include "platform/gtk/system/Spelling.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/gtk/system/WebContext.h"
#include "platform/gtk/system/WebProfile.h"

namespace kivo::gtk {

namespace {

constexpr const char* kEnglish = "en_US";
// No Chinese dictionary exists, and English marks every run of Han characters: a word of
// them is correct in the program's own dictionary under this name (a word is correct when
// one of the dictionaries takes it).
constexpr const char* kHan = "zh_CN";
constexpr gunichar kHanRanges[][2] = {{0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}};

// The Han dictionary in hunspell's form: every Han character is ignored, so a run of them
// leaves nothing to check and is a word, while anything else is none of its words. One line of
// ignored characters costs a tenth of a word per character in memory. In the profile's folder,
// which enchant reads in place of its own (learned words then stay with the profile too); a
// dictionary of an older form there is written anew.
void ProvideHanDictionary() {
  const std::string folder = WebProfileFolders().data + "/spelling";
  const std::string hunspell = folder + "/hunspell";
  if (g_mkdir_with_parents(hunspell.c_str(), 0700) != 0) return;
  const std::string dic = hunspell + "/" + kHan + ".dic";
  const std::string aff = hunspell + "/" + kHan + ".aff";
  std::string rules = "SET UTF-8\nIGNORE ";
  for (const auto& range : kHanRanges)
    for (gunichar c = range[0]; c <= range[1]; ++c) {
      char utf8[6];
      rules.append(utf8, static_cast<size_t>(g_unichar_to_utf8(c, utf8)));
    }
  rules += '\n';
  gchar* had = nullptr;
  gsize hadLength = 0;
  const bool current = g_file_get_contents(aff.c_str(), &had, &hadLength, nullptr) &&
                       std::string_view(had, hadLength) == rules &&
                       g_file_test(dic.c_str(), G_FILE_TEST_EXISTS);
  g_free(had);
  if (!current) {
    // hunspell wants a word count first; no word follows it.
    const std::string words = "1\n";
    // Atomic writes: a run that ends halfway leaves no broken file. The words first: rules of
    // the current form then mean current words beside them.
    if (!g_file_set_contents(dic.c_str(), words.data(), static_cast<gssize>(words.size()),
                             nullptr) ||
        !g_file_set_contents(aff.c_str(), rules.data(), static_cast<gssize>(rules.size()), nullptr))
      return;
  }
  setenv("ENCHANT_CONFIG_DIR", folder.c_str(), 1);
}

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
  if (!user.empty() && user != kHan && HasDictionary(user)) languages.push_back(user);
  if (std::find(languages.begin(), languages.end(), kEnglish) == languages.end())
    languages.push_back(kEnglish);
  return languages;
}

void EnableSpelling(WebKitWebContext* context) {
  ProvideHanDictionary();
  std::vector<const gchar*> names;
  std::vector<std::string> languages = SpellingLanguages();
  languages.push_back(kHan);
  for (const std::string& l : languages) names.push_back(l.c_str());
  names.push_back(nullptr);
  webkit_web_context_set_spell_checking_languages(context, names.data());
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
}

void SpellingNeeded() {
  static bool enabled = false;
  if (enabled) return;
  enabled = true;
  EnableSpelling(SharedWebContext());
}

}  // namespace kivo::gtk
