#!/bin/sh
# same_as_posix.sh WINE-RUN STATE PROGRAM POSIX-PROGRAM REPLIES: one redirected run of each
# edition with the same replies (saving with an empty folder reply): the transcripts and the
# saved sheets must be the same bytes; so must the characters of --random. The POSIX run has a home without a Desktop, so its sheet
# lands in its working folder; the Windows run's lands on wine's Desktop, STATE/home.
set -eu
wine_run=$1 state=$2 program=$3 posix=$4 replies=$5
. "$(dirname "$0")/scratch.sh"
mkdir "$scratch/posix" "$scratch/windows"
(cd "$scratch/posix" && HOME="$scratch/posix" "$posix") <"$replies" >"$scratch/posix.transcript"
rm -f "$state/home/char1.txt"
(cd "$scratch/windows" && "$wine_run" "$state" "$program") <"$replies" >"$scratch/windows.transcript"
cmp "$scratch/posix.transcript" "$scratch/windows.transcript" || fail "the transcripts differ"
cmp "$scratch/posix/char1.txt" "$state/home/char1.txt" || fail "the saved sheets differ"
rm -f "$state/home/char1.txt"
echo "$(basename "$replies"): the same transcript ($(wc -c <"$scratch/posix.transcript") bytes) and sheet on both editions"
# The same random characters, an identity reply in UTF-8 included.
for options in "--seed 12345 --format sheet" "--seed 2 --count 3 --format json --name Jürgen" \
  "--seed 12345 --count 3 --format pdf --paper a4 --name Aimée"; do
  # shellcheck disable=SC2086 # the options are words
  "$posix" --random $options >"$scratch/posix.random"
  # shellcheck disable=SC2086
  "$wine_run" "$state" "$program" --random $options >"$scratch/windows.random" </dev/null
  cmp "$scratch/posix.random" "$scratch/windows.random" || fail "--random $options: they differ"
  echo "--random $options: the same $(wc -c <"$scratch/posix.random") bytes on both editions"
done
