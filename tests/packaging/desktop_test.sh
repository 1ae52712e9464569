# The desktop entry and the AppStream metadata pass their validators, and both name the
# program that the package installs.
. "$(dirname "$0")/lib.sh"
require desktop-file-validate appstreamcli
entry=$source/dist/linux/example.nocturne.nocturne.desktop
metainfo=$source/dist/linux/example.nocturne.nocturne.metainfo.xml

desktop-file-validate "$entry" >"$scratch/desktop" 2>&1 || { cat "$scratch/desktop" >&2; fail "desktop-file-validate failed"; }
[ -s "$scratch/desktop" ] && { cat "$scratch/desktop" >&2; fail "desktop-file-validate reports"; }
for line in Exec=nocturne Terminal=true 'Categories=Game;RolePlaying;'; do
  grep -qx "$line" "$entry" || fail "the desktop entry lacks $line"
done

# Errors and warnings fail; the one info it gives is that it does not know the ID's top-level
# domain, the reserved .example of the maintainer's address.
appstreamcli validate --no-net --pedantic "$metainfo" >"$scratch/appstream" 2>&1 ||
  { cat "$scratch/appstream" >&2; fail "appstreamcli validate failed"; }
cat "$scratch/appstream"
grep -q '^[EW]:' "$scratch/appstream" && fail "appstreamcli reports errors or warnings"
grep -q "<launchable type=\"desktop-id\">$(basename "$entry")</launchable>" "$metainfo" ||
  fail "the metadata's launchable is not the desktop entry"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata lacks release $version"
echo "desktop entry and AppStream metadata validate"
