#include "platform/gtk/system/UiFont.h"

#include <fontconfig/fontconfig.h>
#include <glib.h>

#include "platform/gtk/system/ProgramFiles.h"

namespace kivo::gtk {

namespace {

constexpr const char* kFile = "kivo-ui-han.ttf";

// The font is put before the whole font in every list of families that names it, with the
// same binding; it claims the whole font's language, since fontconfig would otherwise sort a
// font covering Chinese before it for Chinese text (each character still comes from the first
// font that has it, the whole font for all others); and it is drawn without hints, as the
// system draws the whole font.
constexpr const char* kRules = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="scan">
    <test name="family"><string>KIVO UI Han</string></test>
    <edit name="lang" mode="assign"><langset><string>zh-cn</string></langset></edit>
  </match>
  <match>
    <test name="family" qual="any"><string>WenQuanYi Micro Hei</string></test>
    <edit name="family" mode="prepend" binding="same"><string>KIVO UI Han</string></edit>
  </match>
  <match target="font">
    <test name="family"><string>KIVO UI Han</string></test>
    <edit name="hinting" mode="assign"><bool>false</bool></edit>
  </match>
</fontconfig>
)";

// Whether fontconfig knows the whole font the window's font was made from.
bool HasWholeFont(FcConfig* config) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("WenQuanYi Micro Hei"));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(config, pattern, objects);
  const bool found = fonts && fonts->nfont > 0;
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

}  // namespace

std::string UiFontsFolder() {
  return ProgramFile("KIVO_FONTS_DIR", "fonts", G_FILE_TEST_IS_DIR, KIVO_FONTS_INSTALL_DIR);
}

void UseUiFont() {
  const std::string file = UiFontsFolder() + "/" + kFile;
  if (!g_file_test(file.c_str(), G_FILE_TEST_IS_REGULAR)) return;
  FcConfig* config = FcConfigGetCurrent();
  if (!config || !HasWholeFont(config)) return;
  if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kRules), FcFalse))
    return;
  FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()));
}

}  // namespace kivo::gtk
