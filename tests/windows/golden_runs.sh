#!/bin/sh
# golden_runs.sh WINE-RUN STATE PROGRAM DATA: the checked full runs, redirected, through
# nocturne.exe under wine: the transcript and the saved sheet must be the POSIX build's, byte for
# byte. With empty folder replies the sheet goes to the Desktop, which in the wine prefix that
# WINE-RUN makes under STATE is the folder STATE/home.
set -eu
wine_run=$1 state=$2 program=$3 data=$4
desktop=$state/home
. "$(dirname "$0")/scratch.sh"
for name in typical all_enter malkavian; do
  rm -f "$desktop/char1.txt"
  status=0
  (cd "$scratch" && "$wine_run" "$state" "$program") <"$data/full_runs/$name.replies" \
    >"$scratch/$name.transcript" || status=$?
  [ "$status" -eq 0 ] || fail "$name: exit status $status"
  cmp "$scratch/$name.transcript" "$data/full_runs/$name.transcript" ||
    fail "$name: the transcript differs from the POSIX build's"
  cmp "$desktop/char1.txt" "$data/full_runs/$name.sheet.txt" ||
    fail "$name: the saved sheet differs from the POSIX build's"
  echo "$name: transcript and sheet as on POSIX"
done
# Read out line by line: the checked run of the accessible mode, and the same sheet.
rm -f "$desktop/char1.txt"
(cd "$scratch" && "$wine_run" "$state" "$program" --accessible) \
  <"$data/full_runs/malkavian.replies" >"$scratch/accessible.transcript" ||
  fail "accessible: exit status $?"
cmp "$scratch/accessible.transcript" "$data/full_runs/malkavian.accessible.transcript" ||
  fail "accessible: the transcript differs from the POSIX build's"
cmp "$desktop/char1.txt" "$data/full_runs/malkavian.sheet.txt" ||
  fail "accessible: the saved sheet differs from the POSIX build's"
echo "accessible: transcript and sheet as on POSIX"
rm -f "$desktop/char1.txt"
# The end of the input in the middle of a question: the fatal report and status 1, as on POSIX.
head -c 5 "$data/full_runs/typical.replies" >"$scratch/cut.replies"
status=0
(cd "$scratch" && "$wine_run" "$state" "$program") <"$scratch/cut.replies" >"$scratch/cut" ||
  status=$?
[ "$status" -eq 1 ] || fail "cut input: exit status $status, expected 1"
grep -q 'Input past end of file in module NOCTURNE at address 0001:01A4$' "$scratch/cut" ||
  fail "cut input: no fatal report"
echo "cut input: the fatal report and status 1"
