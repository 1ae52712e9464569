# Builds the Debian package and checks what it holds and declares.
. "$(dirname "$0")/lib.sh"
build_deb

dpkg-deb -c "$deb" >"$scratch/contents"
# Everything in the package, as "mode path": the program in games/ only, as Debian's games are.
sed -n 's|^\([-dlrwx]*\) root/root .* \./\(.*[^/]\)/*$|\1 /\2|p' "$scratch/contents" |
  grep -v '^d' | sort -k2 >"$scratch/files"
cat >"$scratch/expected" <<END
-rw-r--r-- /usr/share/applications/example.nocturne.nocturne.desktop
-rw-r--r-- /usr/share/doc/nocturne/changelog.gz
-rw-r--r-- /usr/share/doc/nocturne/copyright
-rw-r--r-- /usr/share/doc/nocturne/examples/replies.txt
-rw-r--r-- /usr/share/doc/nocturne/examples/twenty-characters.sh
-rw-r--r-- /usr/share/doc/nocturne/nocturne-character.schema.json
-rw-r--r-- /usr/share/icons/hicolor/scalable/apps/example.nocturne.nocturne.svg
-rw-r--r-- /usr/share/man/man6/nocturne.6.gz
-rw-r--r-- /usr/share/metainfo/example.nocturne.nocturne.metainfo.xml
-rwxr-xr-x /usr/games/nocturne
END
sort -k2 -o "$scratch/expected" "$scratch/expected"
diff "$scratch/expected" "$scratch/files" >&2 || fail "the package holds other files (diff above)"
[ "$(grep -c -v ' root/root ' "$scratch/contents")" -eq 0 ] || fail "files not owned by root"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = nocturne ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version), expected $version"
[ "$(field Section)" = games ] || fail "Section is $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
# The C library, and the C++ library the program was linked with (GCC's or clang's).
needed=$(readelf -dW "$build/nocturne" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p')
runtime=libstdc++6
echo "$needed" | grep -qx 'libc++.so.1' && runtime='libc++1\(-[0-9]*\)\?'
for library in libc6 "$runtime"; do
  echo "$depends" | grep -q "\\b$library (>= " || fail "Depends ($depends) lacks $library"
done
description=$(field Description)
[ "$(echo "$description" | head -1)" = \
  "console character generator for a medieval vampire role-playing game" ] ||
  fail "the one-line description is $(echo "$description" | head -1)"
[ "$(echo "$description" | wc -l)" -gt 3 ] || fail "no long description"

# The documents: the changelog's latest entry is this version, the copyright file is
# machine-readable and holds the licence the source tree has.
dpkg-deb -x "$deb" "$scratch/tree"
doc=$scratch/tree/usr/share/doc/nocturne
gzip -dc "$doc/changelog.gz" | head -1 | grep -q "^nocturne ($version) " ||
  fail "the changelog does not start with version $version"
copyright=$doc/copyright
head -1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "the copyright file is not in the machine-readable format"
grep -q '^Copyright: 2026 the nocturne authors$' "$copyright" || fail "no copyright holder"
grep -q '^License: Expat$' "$copyright" || fail "the copyright file does not name the licence"
# The licence text, less its title and copyright line, as a DEP-5 paragraph.
tail -n +5 "$source/LICENSE" | sed -e 's/^$/./' -e 's/^/ /' >"$scratch/license"
# The second License paragraph is the stand-alone one, with the text.
awk '/^License: Expat$/ { n++; next } n == 2' "$copyright" | diff "$scratch/license" - >&2 ||
  fail "the copyright file's licence text differs from LICENSE"
# Installed by dpkg into an empty root of its own (the dependencies are the host's), the
# program is in /usr/games; purged, nothing of it is left.
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
in_root() {
  dpkg --root="$root" --force-depends --force-script-chrootless --force-not-root "$@" \
    >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; fail "dpkg $* failed"; }
}
in_root --install "$deb"
[ -x "$root/usr/games/nocturne" ] || fail "dpkg --install left no /usr/games/nocturne"
in_root --purge nocturne
left=$(cd "$root" && find . -path ./var -prune -o ! -name . -print)
[ -z "$left" ] || fail "dpkg --purge left: $left"
echo "$(basename "$deb"): Depends: $depends"
