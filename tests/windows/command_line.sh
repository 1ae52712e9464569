#!/bin/sh
# command_line.sh WINE-RUN STATE PROGRAM DATA: nocturne.exe's options under wine, as on POSIX:
# help and a bad option, --random against the dialogue and the saved golden sheet, and --output
# and --export never replacing a file without --force (in a folder named in UTF-8), the replies
# logged and replayed.
set -eu
wine_run=$1 state=$2 program=$3 data=$4
desktop=$state/home
. "$(dirname "$0")/scratch.sh"
# run REPLIES ARGUMENT...: the program in the scratch folder; status in $status, output in
# $scratch/out and $scratch/err.
run() {
  replies=$1
  shift
  status=0
  (cd "$scratch" && "$wine_run" "$state" "$program" "$@") <"$replies" >"$scratch/out" \
    2>"$scratch/err" || status=$?
}
expect_status() {
  [ "$status" -eq "$1" ] || fail "$2: exit status $status, expected $1 ($(cat "$scratch/err"))"
}

run /dev/null --help
expect_status 0 --help
head -n 1 "$scratch/out" | grep -qx 'Usage: nocturne \[OPTION\]\.\.\.' || fail "--help: no usage"
[ ! -s "$scratch/err" ] || fail "--help: wrote to standard error"

# A bad option: two lines on standard error, nothing else done (the replies stay unread).
run "$data/full_runs/all_enter.replies" --bogus
expect_status 2 --bogus
[ ! -s "$scratch/out" ] || fail "--bogus: wrote to standard output"
printf "%s\n" "nocturne: unrecognized option '--bogus'" "Try 'nocturne --help'." |
  cmp - "$scratch/err" || fail "--bogus: not the usage error"
echo "help and a bad option: as on POSIX"

# --random from the fixed state is the checked all-Enter sheet; from another seed, the all-Enter
# dialogue's saved sheet from that seed.
run /dev/null --random --seed 327680 --format sheet
expect_status 0 "--random --seed 327680"
cmp "$scratch/out" "$data/full_runs/all_enter.sheet.txt" || fail "--random: not the checked sheet"
rm -f "$desktop/char1.txt"
run "$data/full_runs/all_enter.replies" --seed 12345
expect_status 0 "--seed 12345"
run /dev/null --random --seed=12345 --format=sheet
cmp "$scratch/out" "$desktop/char1.txt" || fail "--random --seed 12345: not the dialogue's sheet"
rm -f "$desktop/char1.txt"
echo "--random: the all-Enter dialogue's sheet, byte for byte"

# A random seed is shown, and makes the same character again.
run /dev/null --random --format json
expect_status 0 "--random"
seed=$(sed -n 's/^seed: \([0-9]*\)$/\1/p' "$scratch/err")
[ -n "$seed" ] || fail "--random: no seed shown ($(cat "$scratch/err"))"
mv "$scratch/out" "$scratch/first"
run /dev/null --random --format json --seed "$seed"
cmp "$scratch/first" "$scratch/out" || fail "--seed $seed: not the same character again"
echo "--random: the seed shown makes the same character"

folder="npcs-ü"
run /dev/null --random --seed 2 --count 2 --output "$folder"
expect_status 0 "--output"
[ -s "$scratch/$folder/char1.txt" ] && [ -s "$scratch/$folder/char2.txt" ] ||
  fail "--output: no char1.txt and char2.txt in $folder"
cp "$scratch/$folder/char2.txt" "$scratch/kept"
echo old >"$scratch/$folder/char1.txt"
run /dev/null --random --seed 3 --count 2 --output "$folder"
expect_status 1 "--output over a file"
grep -qx "nocturne: '$folder[/\\]char1.txt' exists (--force replaces it)" "$scratch/err" ||
  fail "--output over a file: $(cat "$scratch/err")"
[ "$(cat "$scratch/$folder/char1.txt")" = old ] || fail "--output: replaced a file"
cmp "$scratch/kept" "$scratch/$folder/char2.txt" || fail "--output: replaced a file"
run /dev/null --random --seed 2 --count 2 --output "$folder" --force
expect_status 0 "--output --force"
cmp "$scratch/kept" "$scratch/$folder/char2.txt" || fail "--output --force: not the character"
[ "$(cat "$scratch/$folder/char1.txt")" != old ] || fail "--output --force: did not replace"
echo "--output: never replaces a file without --force"

echo old >"$scratch/saved.json"
run "$data/full_runs/all_enter.replies" --export json:saved.json
expect_status 1 "--export over a file"
[ "$(cat "$scratch/saved.json")" = old ] || fail "--export: replaced a file"
run "$data/full_runs/all_enter.replies" --export json:saved.json --force
expect_status 0 "--export --force"
grep -q '"seed":327680' "$scratch/saved.json" || fail "--export --force: $(cat "$scratch/saved.json")"
rm -f "$desktop/char1.txt"
echo "--export: never replaces a file without --force"

run "$data/full_runs/typical.replies" --log-replies kept.txt
expect_status 0 "--log-replies"
cmp "$scratch/kept.txt" "$data/full_runs/typical.replies" || fail "--log-replies: not the replies"
printf 'left\n' >>"$scratch/kept.txt"
run /dev/null --replay kept.txt
expect_status 0 "--replay"
cmp "$scratch/out" "$data/full_runs/typical.transcript" || fail "--replay: not the dialogue"
grep -qx "nocturne: 1 reply of 'kept.txt' left over, not used" "$scratch/err" ||
  fail "--replay: $(cat "$scratch/err")"
run /dev/null --export 'json:no\such\x.json'
expect_status 2 "--export into a missing folder"
[ ! -s "$scratch/out" ] || fail "--export into a missing folder: the dialogue ran"
rm -f "$desktop/char1.txt"
echo "--log-replies and --replay: the same dialogue; an export's missing folder refused first"

# --view reads a saved sheet and its JSON back and writes the same sheet, from a file and from
# standard input; a damaged sheet is one line and status 1.
cp "$data/full_runs/malkavian.sheet.txt" "$scratch/char1.txt"
run /dev/null --view char1.txt --format sheet
expect_status 0 "--view"
cmp "$scratch/out" "$data/full_runs/malkavian.sheet.txt" || fail "--view: not the same sheet"
run "$data/full_runs/malkavian.json" --view - --format sheet
expect_status 0 "--view -"
cmp "$scratch/out" "$data/full_runs/malkavian.sheet.txt" || fail "--view -: not the same sheet"
head -c 500 "$data/full_runs/malkavian.sheet.txt" >"$scratch/char1.txt"
run /dev/null --view char1.txt
expect_status 1 "--view of a damaged sheet"
grep -qx "nocturne: char1.txt: line 7: the line has no end" "$scratch/err" ||
  fail "--view of a damaged sheet: $(cat "$scratch/err")"
[ ! -s "$scratch/out" ] || fail "--view of a damaged sheet: wrote to standard output"
echo "--view: the same sheet again from the sheet and from JSON"

# Output that takes nothing: a full disk is reported, a pipe whose reader has gone is not; either
# way the status is 1, for the dialogue's transcript as for a batch.
status=0
(cd "$scratch" && "$wine_run" "$state" "$program" --random --seed 3) </dev/null >/dev/full \
  2>"$scratch/err" || status=$?
expect_status 1 "--random into a full disk"
grep -qx "nocturne: cannot write to standard output: No space left on device" "$scratch/err" ||
  fail "--random into a full disk: $(cat "$scratch/err")"
status=0
(cd "$scratch" && "$wine_run" "$state" "$program") <"$data/full_runs/all_enter.replies" \
  >/dev/full 2>"$scratch/err" || status=$?
expect_status 1 "the dialogue into a full disk"
# The reader is gone before the program writes: its status and errors go through a file.
( (cd "$scratch" && status=0 && "$wine_run" "$state" "$program" --random --seed 3 --count 100 \
  2>"$scratch/err" || status=$?; echo "$status" >"$scratch/status") | true)
[ "$(cat "$scratch/status")" -eq 1 ] || fail "--random into a closed pipe: status $(cat "$scratch/status")"
[ ! -s "$scratch/err" ] || fail "--random into a closed pipe: $(cat "$scratch/err")"
( (cd "$scratch" && status=0 && "$wine_run" "$state" "$program" <"$data/full_runs/all_enter.replies" \
  2>"$scratch/err" || status=$?; echo "$status" >"$scratch/status") | true)
[ "$(cat "$scratch/status")" -eq 1 ] || fail "the dialogue into a closed pipe: status $(cat "$scratch/status")"
rm -f "$desktop/char1.txt"
echo "output that fails: status 1, a closed pipe not reported"
