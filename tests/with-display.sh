#!/usr/bin/env bash
# Runs a command under a private X display, window manager and D-Bus session bus, and ends
# all three afterwards, so GUI tests can run side by side and leave nothing running.
set -u
# Listing a test executable's cases needs no display.
case " $* " in *" --gtest_list_tests "*) exec "$@" ;; esac
tmp=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
session=
# Ended early (a time-out): the test and the display go too.
trap '[ -n "$session" ] && kill "$session" 2>/dev/null; kill "$xvfb" 2>/dev/null; rm -rf "$tmp"; exit 143' TERM INT
for _ in $(seq 200); do [ -s "$tmp/display" ] && break; sleep 0.05; done
if [ ! -s "$tmp/display" ]; then
  echo "with-display: Xvfb did not start" >&2
  cat "$tmp/xvfb.log" >&2
  kill "$xvfb" 2>/dev/null
  rm -rf "$tmp"
  exit 1
fi
export DISPLAY=":$(cat "$tmp/display")"
export GDK_BACKEND=x11 NO_AT_BRIDGE=1
dbus-run-session -- bash -c '
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  # The window manager is ready once it says it can activate windows; a busy machine may take
  # seconds to get there, and a test that starts earlier finds no one to place its windows.
  for _ in $(seq 600); do xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW && break; sleep 0.05; done
  if ! xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW; then
    echo "with-display: the window manager did not start" >&2
    exit 1
  fi
  "$@"
  rc=$?
  kill "$wm" 2>/dev/null
  wait "$wm" 2>/dev/null
  exit $rc' _ "$@" &
session=$!
wait "$session"
rc=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
rm -rf "$tmp"
exit $rc
