# The Windows zip: nocturne.exe, its readme, the licence, the JSON Schema and the examples; the
# program needs no DLL but Windows' own.
. "$(dirname "$0")/lib.sh"
require x86_64-w64-mingw32-objdump
cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$scratch/cpack" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack -G ZIP failed"; }
name=nocturne-$version-windows-x86_64
zip=$scratch/cpack/$name.zip
[ -f "$zip" ] || { ls "$scratch/cpack" >&2; fail "no zip named $(basename "$zip")"; }
mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && cmake -E tar xf "$zip")
(cd "$scratch/unpacked" && find . -type f | LC_ALL=C sort) >"$scratch/files"
expected="./$name/README.txt ./$name/examples/replies.txt ./$name/examples/twenty-characters.cmd
  ./$name/nocturne-character.schema.json ./$name/nocturne.exe"
[ -f "$source/LICENSE" ] && expected="./$name/LICENSE $expected"
printf '%s\n' $expected | LC_ALL=C sort | diff - "$scratch/files" >&2 || fail "the zip holds other files (diff above)"
dir=$scratch/unpacked/$name
[ ! -f "$source/LICENSE" ] || cmp -s "$dir/LICENSE" "$source/LICENSE" || fail "the zip's LICENSE differs"
cmp -s "$dir/nocturne-character.schema.json" "$source/doc/nocturne-character.schema.json" ||
  fail "the zip's schema differs"
cmp -s "$dir/examples/replies.txt" "$source/doc/examples/replies.txt" || fail "the zip's replies differ"
# The readme and the command script are for Windows: CR LF line ends, Windows' paths, none of
# a Linux install's, and the version.
cr=$(printf '\r')
for text in README.txt examples/twenty-characters.cmd; do
  [ "$(grep -c "$cr\$" "$dir/$text")" -eq "$(wc -l <"$dir/$text")" ] ||
    fail "not every line of $text ends in CR LF"
done
grep -q "^nocturne $version for Windows" "$dir/README.txt" || fail "the readme does not name version $version"
grep -n -e '/usr/' -e '~/' -e 'man nocturne' -e 'iconv' "$dir/README.txt" >&2 &&
  fail "the readme names a Linux path or tool (above)"
grep -q 'nocturne.exe < examples\\replies.txt' "$dir/README.txt" || fail "the readme lacks the scripted run"
# Only DLLs that every Windows has (bcrypt since Vista): the C and C++ runtimes are linked in.
x86_64-w64-mingw32-objdump -p "$dir/nocturne.exe" | sed -n 's/^\tDLL Name: //p' | sort >"$scratch/dlls"
grep -viE '^(kernel32|user32|shell32|ole32|advapi32|bcrypt|msvcrt|api-ms-win-[a-z0-9-]+)\.dll$' \
  "$scratch/dlls" >&2 && fail "nocturne.exe needs a DLL Windows does not have (above)"
echo "zip: $(tr '\n' ' ' <"$scratch/files")needing only $(tr '\n' ' ' <"$scratch/dlls")"
