#!/bin/sh
# wine-run.sh STATE PROGRAM [ARGUMENT...]: runs a Windows program under wine, quietly and with
# no display, in the wine prefix STATE/prefix, made on first use (under a lock, so that tests
# started together make it once). Wine links the prefix's Desktop folder to the home it was
# made with, STATE/home, so that nothing a test saves lands in the user's own home.
set -eu
state=$1
shift
mkdir -p "$state/home"
export WINEPREFIX="$state/prefix"
export HOME="$state/home"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wine wineboot --init >/dev/null 2>&1 || true
      wineserver --wait || true
    fi
  ) 9>"$state/prefix.lock"
fi
exec wine "$@"
