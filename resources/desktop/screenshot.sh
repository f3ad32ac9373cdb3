#!/usr/bin/env bash
# Takes the picture of the main window that software centres show: the program opens a page
# from a server on 127.0.0.1 at the window's designed size, and the window is taken once its
# caption carries the page's title and two takes in a row agree. Runs on a display of its own
# (tests/with-display.sh).
# Usage: screenshot.sh KIVO OUT.png [SITE-ICON.png]
set -euo pipefail
kivo=$1
out=$2
icon=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
pid=
server=
# The clean-up never changes how the run ended: the program's web processes may still be
# writing their cache into the folder while it goes, so it is removed again until it is gone.
cleanup() {
  local rc=$?
  set +e
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  for _ in $(seq 50); do
    rm -rf "$tmp" 2>/dev/null
    [ -e "$tmp" ] || break
    sleep 0.1
  done
  exit $rc
}
trap cleanup EXIT
fail() {
  echo "screenshot: $1" >&2
  cat "$tmp/server.log" "$tmp/kivo.log" >&2 2>/dev/null || true
  exit 1
}
mkdir "$tmp/site"
cp "$here/screenshot.html" "$tmp/site/index.html"
[ -n "$icon" ] && cp "$icon" "$tmp/site/favicon.ico"
# The log is made here: the server's own shell opens it in its own time, and reading a log
# not made yet would end the run.
: >"$tmp/server.log"
python3 -u -m http.server --bind 127.0.0.1 --directory "$tmp/site" 0 >>"$tmp/server.log" 2>&1 &
server=$!
deadline=$((SECONDS + 120))
port=
until [ -n "$port" ]; do
  [ $SECONDS -lt $deadline ] || fail "the page server did not start"
  port=$(sed -n 's/^Serving HTTP on 127.0.0.1 port \([0-9]*\).*/\1/p' "$tmp/server.log")
  [ -n "$port" ] || sleep 0.1
done
# The run leaves nothing in the user's folders.
export XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"
"$kivo" "http://127.0.0.1:$port/" >"$tmp/kivo.log" 2>&1 &
pid=$!
caption="欢迎使用 KIVO浏览器M1 - KIVO浏览器M1"
win=
while :; do
  [ $SECONDS -lt $deadline ] || fail "no window with the page's caption"
  kill -0 "$pid" 2>/dev/null || fail "the program ended"
  for w in $(xdotool search --onlyvisible --class "${KIVO_APP_ID:-cn.kivo_browser.KivoBrowser}" 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$caption" ] && win=$w
  done
  [ -n "$win" ] && break
  sleep 0.2
done
previous=
while :; do
  [ $SECONDS -lt $deadline ] || fail "the window never stopped changing"
  import -window "$win" -depth 8 "rgba:$tmp/take.rgba"
  if [ -n "$previous" ] && cmp -s "$tmp/take.rgba" "$tmp/previous.rgba"; then break; fi
  mv "$tmp/take.rgba" "$tmp/previous.rgba"
  previous=1
  sleep 0.5
done
mkdir -p "$(dirname "$out")"
import -window "$win" -strip "$tmp/shot.png"
mv "$tmp/shot.png" "$out"
