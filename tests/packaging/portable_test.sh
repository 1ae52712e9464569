# The portable tarball: the program, its manual page, the licence, the JSON Schema and the
# examples in one folder; the program is one static executable that runs with no library, no
# locale and no environment.
. "$(dirname "$0")/lib.sh"
require tar ldd
cpack --config "$build/CPackConfig.cmake" -G TGZ -B "$scratch/cpack" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack -G TGZ failed"; }
name=nocturne-$version-linux-$(uname -m)
tarball=$scratch/cpack/$name.tar.gz
[ -f "$tarball" ] || { ls "$scratch/cpack" >&2; fail "no tarball named $(basename "$tarball")"; }
tar -tzf "$tarball" | grep -v '/$' | LC_ALL=C sort >"$scratch/files"
printf '%s\n' "$name/LICENSE" "$name/examples/replies.txt" "$name/examples/twenty-characters.sh" \
  "$name/nocturne" "$name/nocturne-character.schema.json" "$name/nocturne.6" |
  diff - "$scratch/files" >&2 || fail "the tarball holds other files (diff above)"
tar -xzf "$tarball" -C "$scratch"
program=$scratch/$name/nocturne
for file in LICENSE doc/nocturne-character.schema.json doc/examples/replies.txt \
  doc/examples/twenty-characters.sh; do
  cmp -s "$scratch/$name/${file#doc/}" "$source/$file" || fail "the tarball's ${file#doc/} differs"
done
[ -x "$scratch/$name/examples/twenty-characters.sh" ] || fail "the tarball's example script is not executable"

status=0
ldd "$program" >"$scratch/ldd" 2>&1 || status=$?
grep -Eq 'not a dynamic executable|statically linked' "$scratch/ldd" ||
  { cat "$scratch/ldd" >&2; fail "ldd finds libraries"; }
if command -v file >/dev/null 2>&1; then
  file "$program" | grep -Eq 'static(-pie)? linked' || fail "not statically linked: $(file "$program")"
  file "$program" | grep -q 'not stripped' && fail "the tarball's program keeps its debug symbols"
fi

# A whole run with an empty environment; as root, also in a chroot that holds nothing but the
# program (no C library, no locales, no character-set modules, no /dev).
run_in() {
  status=0
  "$@" <"$source/doc/examples/replies.txt" >"$scratch/transcript" 2>"$scratch/errors" || status=$?
  [ "$status" -eq 0 ] || { tail -3 "$scratch/transcript" >&2; fail "$1: exit status $status"; }
  [ -s "$scratch/errors" ] && { cat "$scratch/errors" >&2; fail "$1: wrote to standard error"; }
  grep -q 'Name: Anaïs  *$' "$scratch/transcript" || fail "$1: the transcript lacks the identity review"
}
mkdir "$scratch/empty"
(cd "$scratch/empty" && run_in env -i "$program")
# Without HOME there is no desktop: the sheet goes to the current folder.
[ -f "$scratch/empty/char1.txt" ] || fail "env -i: no sheet saved"
if [ "$(id -u)" -eq 0 ] && command -v chroot >/dev/null 2>&1; then
  jail=$scratch/jail
  mkdir "$jail"
  cp "$program" "$jail/nocturne"
  run_in chroot "$jail" /nocturne
  [ "$(ls "$jail")" = "$(printf 'char1.txt\nnocturne')" ] ||
    { ls "$jail" >&2; fail "chroot: not just the sheet beside the program"; }
  echo "ran with env -i and in a chroot holding only the program"
else
  echo "ran with env -i (the chroot run needs root)"
fi
