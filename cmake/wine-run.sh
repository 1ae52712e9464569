#!/bin/sh
# wine-run.sh STATE PROGRAM [ARGUMENT...]: runs a Windows program under wine, quietly and with
# no display, in the wine prefix STATE/prefix, made on first use. Wine links the prefix's
# Desktop folder to the home it was made with, STATE/home, so that nothing a test saves lands in the user's own home. The wine
# server and wine's services stay for 30 s after the last program, so that tests run one after
# another do not each wait for them to start (2.5 s each here); then they end by themselves.
# They are started with no descriptor of the caller's: a test runner waits for the end of a
# test's output, which a service holding it open would delay until it ends.
set -eu
state=$1
shift
mkdir -p "$state/home"
export WINEPREFIX="$state/prefix"
export HOME="$state/home"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# Under a lock: the prefix made once, and the server and services started once, before any
# program of the caller's can start them holding its descriptors. What starts here does not
# get the lock's descriptor either: the lock would last as long as the server.
(
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wine wineboot --init </dev/null >/dev/null 2>&1 9>&- || true
    wineserver --wait 9>&- || true
  fi
  if wineserver -p30 </dev/null >/dev/null 2>&1 9>&-; then # fails when one is running already
    wine cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
  fi
) 9>"$state/lock"
exec wine "$@"
