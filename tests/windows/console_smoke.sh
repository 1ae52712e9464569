#!/bin/sh
# console_smoke.sh WINE-RUN STATE PROGRAM DATA: nocturne.exe on wine's console, which runs on
# the terminal, inside tmux as a user would: every editing key, a whole dialogue with the two
# sheet pages, a save into a folder with a non-ASCII name; then the break. Each time the terminal
# must be given back as it was found. Last, in a window one row short, the small-window notice,
# which the first Ctrl+C ends. (Wine's console on a terminal sends no size events.)
set -eu
command -v tmux >/dev/null 2>&1 || { echo "no tmux"; exit 77; }
wine_run=$1 state=$2 program=$3 data=$4
scratch=$(mktemp -d)
socket=nocturne-smoke-$$
printf 'set -g status off\n' >"$scratch/tmux.conf"  # the whole 80x25 window for the program
t() { tmux -L "$socket" -f "$scratch/tmux.conf" "$@"; }
trap 't kill-server 2>/dev/null || true; rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  t capture-pane -p -t smoke >&2 2>/dev/null || true
  exit 1
}
screen() { t capture-pane -p -t smoke; }
# Waits until the screen shows the text (20 s at most).
wait_for() {
  tries=0
  until screen | grep -qF -- "$1"; do
    tries=$((tries + 1))
    [ "$tries" -lt 200 ] || fail "the screen never showed: $1"
    sleep 0.1
  done
}
keys() { t send-keys -t smoke "$@"; sleep 0.2; }
# The program in a fresh 80-column session, the terminal's modes kept before and after it.
start() {
  rm -f "$scratch/status"
  t new-session -d -x 80 -y "${1:-25}" -s smoke \
    "cd '$scratch' && stty -g >before && '$wine_run' '$state' '$program'; echo \$? >status; stty -g >after; exec sleep 120"
}
finish() {
  tries=0
  until [ -s "$scratch/status" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 200 ] || fail "the program did not end"
    sleep 0.1
  done
  [ "$(cat "$scratch/status")" = 0 ] || fail "exit status $(cat "$scratch/status")"
  cmp -s "$scratch/before" "$scratch/after" || fail "the terminal's modes were not given back"
  [ "$(t display -p -t smoke '#{cursor_flag}')" = 1 ] || fail "the cursor was left hidden"
  t kill-session -t smoke
}

start
wait_for "What is the character's name?"

# The editing keys. Home and End as xterm sends them (wine's console reads no other form).
home=$(printf '\033[H') end=$(printf '\033[F')
keys -l lucien
keys "$home" Insert X "$end" BSpace Left Left Delete
wait_for "What is the character's name? Xluce"
keys C-Left Delete "$end" Tab d C-Left C-Left C-Right e
wait_for "What is the character's name? luce    e"
keys Escape
keys -l Mina
keys Left C-End Right a Enter
wait_for "Who is the player?"
screen | grep -q "^What is the character's name? Min a$" || fail "the edited reply is not 'Min a'"
echo "editing keys: Home End Insert Backspace Delete Left Right Ctrl+Left Ctrl+Right Tab Esc Ctrl+End"

# The rest of the dialogue as all_enter answers it, up to the sheet.
# Typed ahead: the console keeps every key until the dialogue reads it.
sed -n '2,85p' "$data/full_runs/all_enter.replies" | while IFS= read -r reply; do
  [ -n "$reply" ] && t send-keys -t smoke -l "$reply"
  t send-keys -t smoke Enter
done
wait_for "<<PRESS ANY KEY TO CONTINUE>>"
screen | grep -q "^║ Name: Min a " || fail "sheet page 1 lacks the name"
screen | grep -q "^╔═*╦═*╗$" || fail "sheet page 1 lacks its box"
keys Space
wait_for "Virtues:"
keys Space
wait_for "Do you want to save the character to a file? (Y/N)?"
echo "sheet: both pages"
mkdir "$scratch/Schön"
folder="Z:$(printf '%s' "$scratch" | tr / '\\')\\Schön\\"
keys -l Y
keys Enter
keys -l "$folder"
keys Enter Enter
finish
[ "$(wc -c <"$scratch/Schön/char1.txt")" -eq 3280 ] || fail "no sheet in the folder Schön"
printf 'save: into %s, and the terminal given back\n' "$folder"

# The break while a reply is typed.
start
wait_for "What is the character's name?"
keys -l Ab
keys C-c
wait_for "Ab*Break*"
wait_for "Hit any key to return to system"
sleep 1  # keys typed during the short pause before the wait are dropped
keys x
finish
echo "break: *Break*, the key wait, status 0, and the terminal given back"

# The notice in an 80x24 window: the first Ctrl+C ends the program, as on a POSIX terminal.
start 24
wait_for "Please make this window at least 80 columns wide and 25 rows high."
keys C-c
finish
echo "small window: the notice, and the first Ctrl+C ends the program"
