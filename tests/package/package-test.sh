#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks it: the control fields, the files and
# their owners, the desktop entry and the metainfo through their validators, the icons' sizes,
# the manual pages through man, lintian without errors, the desktop's default-browser setting,
# and the packaged program itself (its version, its window class, a picture of its window).
# Usage: package-test.sh BUILD-DIR SOURCE-DIR APP-ID PACKAGE-NAME VERSION
set -uo pipefail
build=$1
source=$2
appid=$3
name=$4
version=$5
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# has TEXT PART...: every part occurs in the text.
has() {
  local text=$1
  shift
  for part in "$@"; do
    case "$text" in *"$part"*) ;; *) fail "“$part” missing in: $text" ;; esac
  done
}

# Built as `make package` builds it, into a folder of the test's own.
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log" >&2
  echo "FAIL: cpack" >&2
  exit 1
fi
deb=$tmp/out/${name}_${version}_$(dpkg --print-architecture).deb
if [ ! -f "$deb" ]; then
  ls -l "$tmp/out" >&2
  echo "FAIL: no $deb" >&2
  exit 1
fi

# Control fields.
dpkg-deb -I "$deb" >"$tmp/info" || fail "dpkg-deb -I"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = "$name" ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture"
has "$(field Maintainer)" "@kivo-browser.cn>"
has "$(field Section)" web
# Computed from the executable's libraries, and what it needs beside them.
has "$(field Depends)" "libc6 (>=" "libgtk-3-0 (>=" "libgtkmm-3.0-1v5 (>=" \
  "libwebkit2gtk-4.1-0 (>=" "libsoup-3.0-0 (>=" bubblewrap xdg-dbus-proxy fonts-wqy-microhei
has "$(field Recommends)" gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav \
  hunspell-en-us
description=$(field Description)
has "$description" "small tabbed web browser" "小巧的多标签网页浏览器" "KIVO Browser M1 is" \
  "KIVO浏览器M1 是"
[ "$(printf '%s\n' "$description" | head -1 | wc -c)" -le 81 ] || fail "synopsis too long"

# Files: exactly these, every one root's, nothing outside /usr.
dpkg-deb -c "$deb" >"$tmp/contents" || fail "dpkg-deb -c"
awk '$1 !~ /^d/ {print $6}' "$tmp/contents" | sort >"$tmp/files"
{
  echo ./usr/bin/kivo
  echo "./usr/libexec/$name/kivo-filter-compile"
  echo "./usr/share/applications/$appid.desktop"
  echo "./usr/share/metainfo/$appid.metainfo.xml"
  for size in 16 24 32 48 64 128 256; do
    echo "./usr/share/icons/hicolor/${size}x$size/apps/$appid.png"
  done
  echo "./usr/share/icons/hicolor/scalable/apps/$appid.svg"
  echo ./usr/share/man/man1/kivo.1.gz
  echo ./usr/share/man/zh_CN/man1/kivo.1.gz
  echo "./usr/share/doc/$name/changelog.gz"
  echo "./usr/share/doc/$name/copyright"
  # The content filters the build converted, each with its checksum, and the lists' notice.
  if [ -d "$build/filters" ]; then
    echo "./usr/share/$name/filters/NOTICE"
    for json in "$build"/filters/*.json; do
      echo "./usr/share/$name/filters/${json##*/}"
      echo "./usr/share/$name/filters/$(basename "$json" .json).checksum"
    done
  fi
  # The window's own font, when the build made it.
  [ -f "$build/fonts/kivo-ui-han.ttf" ] && echo "./usr/share/$name/fonts/kivo-ui-han.ttf"
} | sort >"$tmp/expected"
diff "$tmp/expected" "$tmp/files" >&2 || fail "the package's files differ (< expected, > packed)"
awk '$2 != "root/root" {print}' "$tmp/contents" | grep . >&2 && fail "files not owned by root"
awk '{print $6}' "$tmp/contents" | grep -v '^\./\(usr/.*\)\?$' >&2 && fail "files outside /usr"

root=$tmp/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
desktop=$root/usr/share/applications/$appid.desktop
metainfo=$root/usr/share/metainfo/$appid.metainfo.xml

# The desktop entry and the metainfo, as the validators and the desktop read them.
desktop-file-validate "$desktop" >&2 || fail "desktop-file-validate"
entry=$(cat "$desktop")
has "$entry" "Name=KIVO浏览器M1" "GenericName=网页浏览器" "Exec=kivo %U" "Icon=$appid" \
  "StartupWMClass=$appid" "Categories=Network;WebBrowser;" "x-scheme-handler/http;" \
  "x-scheme-handler/https;" "text/html;" "Keywords="
LC_ALL=C grep -q '^Comment=.*[^ -~]' "$desktop" || fail "the comment is not Chinese"
appstreamcli validate --no-net "$metainfo" >"$tmp/appstream" 2>&1 || {
  cat "$tmp/appstream" >&2
  fail "appstreamcli validate"
}
appstreamcli validate-tree --no-net "$root" >"$tmp/appstream-tree" 2>&1 || {
  cat "$tmp/appstream-tree" >&2
  fail "appstreamcli validate-tree"
}
meta=$(cat "$metainfo")
has "$meta" "<id>$appid</id>" "<launchable type=\"desktop-id\">$appid.desktop</launchable>" \
  '<release version="M1.2.55"' "<content_rating" "<screenshot type=\"default\">" \
  '<summary xml:lang="en">'
# The release notes are the release-notes window's three lines.
notes=$(grep -o 'caption="1\.[^"]*"' "$source/resources/windows/ReleaseNotesWindow.desc" |
  sed 's/^caption="//; s/"$//; s/\\r\\n/\n/g')
[ "$(printf '%s\n' "$notes" | wc -l)" -eq 3 ] || fail "the release-notes window has not three lines"
while IFS= read -r line; do
  has "$meta" "<li>${line#[0-9].}</li>"
done <<<"$notes"

# Icons at the size their folder names.
for size in 16 24 32 48 64 128 256; do
  got=$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${size}x$size/apps/$appid.png")
  [ "$got" = "${size}x$size" ] || fail "icon ${size}x$size is $got"
done
rsvg-convert "$root/usr/share/icons/hicolor/scalable/apps/$appid.svg" >/dev/null ||
  fail "the scalable icon does not draw"

# The manual pages, in English and Chinese, as man shows them, without a warning.
for page in man1/kivo.1.gz:host:port zh_CN/man1/kivo.1.gz:主机:端口; do
  proxyForm=${page#*:}
  page=${page%%:*}
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
    "$root/usr/share/man/$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
  shown=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$root/usr/share/man/$page" 2>/dev/null)
  has "$shown" "--version" "--help" "XDG_CONFIG_HOME/kivo-browser" "XDG_DATA_HOME/kivo-browser" \
    "XDG_CACHE_HOME/kivo-browser" "Set save.ini" "Collection.ini" "kivo $proxyForm"
done
has "$(zcat "$root/usr/share/man/zh_CN/man1/kivo.1.gz")" "名称" "用法" "选项" "文件"

# Lintian: no error (its warnings and notes are shown).
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" 2>&1 | grep -v '^running with root privileges' >"$tmp/lintian"
  status=${PIPESTATUS[0]}
  cat "$tmp/lintian" >&2
  [ "$status" -eq 0 ] || fail "lintian reports errors"
else
  fail "lintian is not installed"
fi

# The desktop takes it as its default browser (xdg-settings finds the program on the PATH).
mkdir -p "$tmp/xdg/data/applications" "$tmp/xdg/config"
cp "$desktop" "$tmp/xdg/data/applications/"
(
  failures=0
  export PATH="$root/usr/bin:$PATH" XDG_DATA_HOME="$tmp/xdg/data" XDG_CONFIG_HOME="$tmp/xdg/config"
  unset XDG_CURRENT_DESKTOP DESKTOP_SESSION
  xdg-settings set default-web-browser "$appid.desktop" || fail "xdg-settings set"
  [ "$(xdg-settings check default-web-browser "$appid.desktop")" = yes ] ||
    fail "xdg-settings check"
  [ "$(xdg-mime query default x-scheme-handler/https)" = "$appid.desktop" ] ||
    fail "https is not handed to the browser"
  [ "$failures" -eq 0 ]
) || failures=$((failures + 1))

# The packaged program.
[ "$("$root/usr/bin/kivo" --version)" = "KIVO浏览器M1 M1.2.55" ] || fail "kivo --version"
"$source/tests/with-display.sh" "$source/tests/package/window-class.sh" "$root/usr/bin/kivo" \
  "$tmp/class" >"$tmp/class.log" 2>&1
class=$(cat "$tmp/class" 2>/dev/null)
[ "$class" = "\"$appid\", \"$appid\"" ] || {
  cat "$tmp/class.log" >&2
  fail "the main window's class is $class"
}
# The metainfo's screenshot, made by the packaged program.
shot=$tmp/main-window.png
"$source/tests/with-display.sh" "$source/resources/desktop/screenshot.sh" "$root/usr/bin/kivo" \
  "$shot" "$root/usr/share/icons/hicolor/16x16/apps/$appid.png" >"$tmp/shot.log" 2>&1 || {
  cat "$tmp/shot.log" >&2
  fail "no screenshot"
}
if [ -f "$shot" ]; then
  read -r width height colours <<<"$(identify -format '%w %h %k' "$shot")"
  [ "$width" -ge 700 ] && [ "$height" -ge 400 ] || fail "screenshot is ${width}x$height"
  [ "$colours" -ge 256 ] || fail "screenshot has only $colours colours"
fi

[ "$failures" -eq 0 ] || {
  echo "$failures check(s) failed" >&2
  exit 1
}
echo "package $(basename "$deb"): all checks passed"
