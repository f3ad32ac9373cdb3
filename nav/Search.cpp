// Search from the address bar, and the search engine menu.
#include "nav/Search.h"

#include "platform/Text.h"
#include "settings/SettingsFiles.h"
#include "ui/MainWindow.h"

namespace kivo {

namespace mw = ui::MainWindow;

namespace {

// Decides whether typed text is a search or an address, and builds the address to load from it.
// The engine menu and the address bar meet only in the stored SearchTemplate setting: ChooseEngine
// writes it and SearchTemplate reads it again on each call, so a new choice holds from the next
// search on.
constexpr const char* kFullWidthSpace = "　";

struct Engine {
  const char* item;
  const char* searchTemplate;
};
constexpr Engine kEngines[] = {
    {mw::菜单百度, kDefaultSearchTemplate},
    {mw::菜单必应, "https://cn.bing.com/search?q=%s"},
    {mw::菜单搜狗, "https://www.sogou.com/web?query=%s"},
};

bool Unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

void ChooseEngine(Program& program, const Engine& engine) {
  if (!WriteSetting(program, Setting::SearchTemplate, engine.searchTemplate))
    program.platform.desktop.MessageBox("修改失败：无法写入设置文件。");
  // The ticks are read back from the setting, so after a failed write they still show the stored
  // engine.
  ShowSearchEngine(program);
}

}  // namespace

bool IsSearchText(const std::string& typed) {
  if (typed.find(':') != std::string::npos) return false;
  // Neither byte is ever part of a double-byte character; the full-width space is.
  if (typed.find(' ') != std::string::npos) return true;
  // Stepping by whole characters keeps the second byte of one character and the first byte of the
  // next from passing for a full-width space.
  for (size_t i = 0; i < typed.size(); i += static_cast<size_t>(text::CharLenAt(typed, i)))
    if (typed.compare(i, 2, kFullWidthSpace) == 0) return true;
  return false;
}

// For example "a b&c" becomes "a%20b%26c": the space is 0x20 and "&" is 0x26, each written as its
// two hex digits.
std::string PercentEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const size_t n = static_cast<size_t>(text::CharLenAt(text, i));
      out.append(text, i, n);
      i += n;
      continue;
    }
    if (Unreserved(c))
      out += static_cast<char>(c);
    else
      out += {'%', hex[c >> 4], hex[c & 15]};
    ++i;
  }
  return out;
}

// The words are encoded first, so a "%" among them becomes "%25" and cannot act as a placeholder.
std::string SearchAddress(const std::string& searchTemplate, const std::string& words) {
  const std::string encoded = PercentEncode(words);
  std::string out;
  for (size_t i = 0; i < searchTemplate.size(); ++i) {
    if (searchTemplate.compare(i, 2, "%s") == 0) {
      out += encoded;
      // Steps over the "s"; the loop's own increment steps over the "%".
      ++i;
    } else {
      out += searchTemplate[i];
    }
  }
  return out;
}

// The template matters only for a search text, so callers may pass an empty one otherwise.
std::string AddressForTyped(const std::string& typed, const std::string& searchTemplate) {
  if (IsSearchText(typed)) return SearchAddress(searchTemplate, typed);
  return typed.find(':') == std::string::npos ? "http://" + typed : typed;
}

std::string SearchTemplate(Program& program) {
  const std::string stored = ReadSetting(program, Setting::SearchTemplate);
  if (stored.empty()) return kDefaultSearchTemplate;
  if (stored.find("%s") != std::string::npos) return stored;
  // Suggest may come here on each change of the text, so the rejected template is remembered and
  // reported once; a different bad one is reported anew.
  if (program.globals.SearchTemplateIgnored != stored) {
    program.globals.SearchTemplateIgnored = stored;
    program.platform.desktop.PrintError("Set save.ini [搜索配置] 搜索网址 “" + stored +
                                        "” 中没有 %s，改用默认的 " + kDefaultSearchTemplate);
  }
  return kDefaultSearchTemplate;
}

// The match is exact, so a stored template that is not in kEngines leaves every item unticked.
void ShowSearchEngine(Program& program) {
  const std::string stored = ReadSetting(program, Setting::SearchTemplate);
  const std::string inUse = stored.empty() ? kDefaultSearchTemplate : stored;
  for (const Engine& e : kEngines)
    program.platform.windows.SetInt(program.Main(e.item), Prop::Checked,
                                    inUse == e.searchTemplate ? 1 : 0);
}

void BindSearchEngines(Program& program) {
  // Capturing e by reference holds because kEngines has static storage.
  for (const Engine& e : kEngines)
    program.platform.windows.Bind(kMainWindow, e.item, Event::Clicked,
                                  [&program, &e](const EventArgs&) { ChooseEngine(program, e); });
}

}  // namespace kivo
