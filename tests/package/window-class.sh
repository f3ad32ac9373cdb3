#!/usr/bin/env bash
# Writes the class (WM_CLASS) of the program's main window into a file (the display's own
# services also print on standard output). Runs on a display of its own.
# Usage: window-class.sh KIVO OUT
set -euo pipefail
tmp=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"
# A refused loopback address: the window opens at once and nothing leaves the machine.
"$1" http://127.0.0.1:9/ >"$tmp/kivo.log" 2>&1 &
pid=$!
deadline=$((SECONDS + 120))
while [ $SECONDS -lt $deadline ] && kill -0 "$pid" 2>/dev/null; do
  # The main window is the one whose caption ends in the program's name.
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    case "$(xdotool getwindowname "$w" 2>/dev/null)" in
      *KIVO浏览器M1) xprop -id "$w" WM_CLASS | sed 's/^WM_CLASS(STRING) = //' >"$2"; exit 0 ;;
    esac
  done
  sleep 0.2
done
echo "window-class: no main window" >&2
cat "$tmp/kivo.log" >&2
exit 1
