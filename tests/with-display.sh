#!/usr/bin/env bash
# Runs a command under a private X display, window manager and D-Bus session bus, and ends
# all three afterwards, so GUI tests can run side by side and leave nothing running.
set -u
# Listing a test executable's cases needs no display.
case " $* " in *" --gtest_list_tests "*) exec "$@" ;; esac
tmp=$(mktemp -d)
# KIVO_TEST_SCREEN: a larger screen, for windows scaled by 2.
Xvfb -displayfd 3 -screen 0 "${KIVO_TEST_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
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
export GDK_BACKEND=x11 NO_AT_BRIDGE=1 WM_LOG="$tmp/openbox.log"
# A web profile of its own: cookies and site data of one test never meet another's.
export XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"
# No content filters unless a test brings its own: compiling the shipped lists takes seconds of
# work that a test of something else need not wait beside.
export KIVO_FILTERS_DIR="${KIVO_FILTERS_DIR-$tmp/no-filters}"
dbus-run-session -- bash -c '
  # The window manager is ready once it says it can activate windows; a busy machine may take
  # seconds to get there, and a test that starts earlier finds no one to place its windows.
  # One that has not got there in 15 s is started again.
  wm_ready() { xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW; }
  for attempt in 1 2 3; do
    openbox --sm-disable >>"$WM_LOG" 2>&1 &
    wm=$!
    start=$SECONDS
    until wm_ready || [ $((SECONDS - start)) -ge 15 ]; do sleep 0.05; done
    wm_ready && break
    echo "with-display: the window manager is not ready after 15 s (attempt $attempt)" >&2
    kill "$wm" 2>/dev/null
    wait "$wm" 2>/dev/null
  done
  if ! wm_ready; then
    echo "with-display: the window manager did not start" >&2
    cat "$WM_LOG" >&2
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
