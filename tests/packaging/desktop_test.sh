# The installed desktop entry and AppStream metadata pass their validators (the tree check
# also finds the entry the metadata launches), and both name the program that is installed.
. "$(dirname "$0")/lib.sh"
require desktop-file-validate appstreamcli
root=$scratch/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log" >&2; fail "cmake --install failed"; }
entry=$root/usr/share/applications/example.nocturne.nocturne.desktop
metainfo=$root/usr/share/metainfo/example.nocturne.nocturne.metainfo.xml
[ -x "$root/usr/games/nocturne" ] || fail "no usr/games/nocturne for the entry to start"

desktop-file-validate "$entry" >"$scratch/desktop" 2>&1 || { cat "$scratch/desktop" >&2; fail "desktop-file-validate failed"; }
[ -s "$scratch/desktop" ] && { cat "$scratch/desktop" >&2; fail "desktop-file-validate reports"; }
for line in Exec=nocturne Terminal=true 'Categories=Game;RolePlaying;'; do
  grep -qx "$line" "$entry" || fail "the desktop entry lacks $line"
done
# Its icon, by name, is a scalable one of the hicolor theme, which every icon theme falls back on.
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -n "$icon" ] || fail "the desktop entry names no icon"
grep -q "<svg xmlns=\"http://www.w3.org/2000/svg\"" "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ||
  fail "no SVG icon $icon in usr/share/icons/hicolor/scalable/apps"

# Errors and warnings fail; the one info it gives is that it does not know the ID's top-level
# domain, the reserved .example of the maintainer's address.
appstreamcli validate-tree --no-net --pedantic "$root" >"$scratch/appstream" 2>&1 ||
  { cat "$scratch/appstream" >&2; fail "appstreamcli validate failed"; }
cat "$scratch/appstream"
grep -q '^ *[EW]:' "$scratch/appstream" && fail "appstreamcli reports errors or warnings"
grep -q "<launchable type=\"desktop-id\">$(basename "$entry")</launchable>" "$metainfo" ||
  fail "the metadata's launchable is not the desktop entry"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata lacks release $version"
echo "desktop entry and AppStream metadata validate"
