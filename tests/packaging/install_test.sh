# Installs into a DESTDIR and runs the installed program on the installed example reply file,
# which saves a character under the default name.
. "$(dirname "$0")/lib.sh"

root=$scratch/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log" >&2; fail "cmake --install failed"; }
program=$root/usr/games/nocturne
[ -x "$program" ] || fail "no executable usr/games/nocturne"
[ -e "$root/usr/bin" ] && fail "the install made usr/bin: games go in usr/games only"
[ -f "$root/usr/share/man/man6/nocturne.6.gz" ] || [ -f "$root/usr/share/man/man6/nocturne.6" ] ||
  fail "no manual page in usr/share/man/man6"
if command -v file >/dev/null 2>&1; then
  file "$program" | grep -q 'not stripped' && fail "the installed program keeps its debug symbols"
fi

# The run: the name is typed in UTF-8 and saved in code page 437; every other answer is a
# fixed number or a random pick, so the number of questions does not depend on the picks.
mkdir "$scratch/run"
cd "$scratch/run"
status=0
# A home without a Desktop folder: the default save folder is then the current one.
HOME="$PWD" "$program" <"$root/usr/share/doc/nocturne/examples/replies.txt" >transcript.txt 2>errors.txt || status=$?
[ "$status" -eq 0 ] || { tail -5 transcript.txt >&2; fail "exit status $status, expected 0"; }
[ -s errors.txt ] && { cat errors.txt >&2; fail "the program wrote to standard error"; }
grep -q 'Name: Anaïs  *$' transcript.txt || fail "the transcript lacks the identity review"

sheet=char1.txt
[ -f "$sheet" ] && [ "$(ls | wc -l)" -eq 3 ] ||
  { ls >&2; fail "expected only the file $sheet beside the transcript"; }
cr=$(printf '\r')
[ "$(wc -l <"$sheet")" -eq 40 ] || fail "the sheet has $(wc -l <"$sheet") lines, expected 40"
[ "$(grep -c "$cr\$" "$sheet")" -eq 40 ] || fail "not every sheet line ends in CR LF"
[ "$(tail -c 2 "$sheet" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "bytes after the last line"
# The name is held as code page 437: the byte 0x8B for ï, not the UTF-8 pair.
sed -n 2p "$sheet" | grep -q "$(printf '| Name: Ana\213s ')" ||
  fail "line 2 does not hold the name in code page 437"
if command -v iconv >/dev/null 2>&1; then
  iconv -f CP437 -t UTF-8 "$sheet" | sed -n 2p | grep -q '^| Name: Anaïs  *| Sex: Female ' ||
    fail "iconv -f CP437 does not show the name"
fi
printf "installed program ran and saved %s\n" "$sheet"

# The installed example script makes its twenty characters.
mkdir "$scratch/script"
cd "$scratch/script"
NOCTURNE=$program sh "$root/usr/share/doc/nocturne/examples/twenty-characters.sh" \
  >script.log 2>&1 || { cat script.log >&2; fail "the example script failed"; }
[ "$(ls npcs | wc -l)" -eq 20 ] && [ -s npcs/char20.txt ] ||
  { ls npcs >&2; fail "the example script did not make char1.txt to char20.txt"; }
echo "the example script made twenty characters"
