# Builds the Debian package and checks what it holds and declares.
. "$(dirname "$0")/lib.sh"
build_deb

dpkg-deb -c "$deb" >"$scratch/contents"
for path in ./usr/bin/nocturne ./usr/share/man/man6/nocturne.6.gz \
            ./usr/share/doc/nocturne/copyright ./usr/share/doc/nocturne/changelog.gz; do
  grep -q " $path\$" "$scratch/contents" || { cat "$scratch/contents" >&2; fail "no $path"; }
done
grep ' ./usr/bin/nocturne$' "$scratch/contents" | grep -q '^-rwxr-xr-x root/root ' ||
  fail "usr/bin/nocturne is not an executable owned by root"
grep -q ' ./usr/games/nocturne -> ../bin/nocturne$' "$scratch/contents" ||
  fail "no link usr/games/nocturne to ../bin/nocturne"
# Only the program, its manual page and its documentation: nothing from the build tree.
unexpected=$(grep -v -e ' ./$' -e ' ./usr/$' -e ' ./usr/bin/' -e ' ./usr/games/' -e ' ./usr/share/$' \
  -e ' ./usr/share/man/' -e ' ./usr/share/doc/' "$scratch/contents" || true)
[ -z "$unexpected" ] || fail "unexpected files: $unexpected"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = nocturne ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version), expected $version"
[ "$(field Section)" = games ] || fail "Section is $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
for library in libc6 libstdc++6; do
  echo "$depends" | grep -q "\\b$library (>= " || fail "Depends ($depends) lacks $library"
done
description=$(field Description)
[ "$(echo "$description" | head -1)" = \
  "console character generator for a medieval vampire role-playing game" ] ||
  fail "the one-line description is $(echo "$description" | head -1)"
[ "$(echo "$description" | wc -l)" -gt 3 ] || fail "no long description"
echo "$(basename "$deb"): Depends: $depends"
