# The Windows zip: nocturne.exe, the manual as text and the licence in one folder; the program
# needs no DLL but Windows' own.
. "$(dirname "$0")/lib.sh"
require x86_64-w64-mingw32-objdump
cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$scratch/cpack" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack -G ZIP failed"; }
name=nocturne-$version-windows-x86_64
zip=$scratch/cpack/$name.zip
[ -f "$zip" ] || { ls "$scratch/cpack" >&2; fail "no zip named $(basename "$zip")"; }
mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && cmake -E tar xf "$zip")
(cd "$scratch/unpacked" && find . -type f | sort) >"$scratch/files"
expected="./$name/nocturne.exe ./$name/nocturne.txt"
[ -f "$source/LICENSE" ] && expected="./$name/LICENSE $expected"
printf '%s\n' $expected | diff - "$scratch/files" >&2 || fail "the zip holds other files (diff above)"
dir=$scratch/unpacked/$name
[ ! -f "$source/LICENSE" ] || cmp -s "$dir/LICENSE" "$source/LICENSE" || fail "the zip's LICENSE differs"
grep -q "^NAME" "$dir/nocturne.txt" || fail "the manual text lacks its NAME section"
[ "$(grep -c "$(printf '\r')\$" "$dir/nocturne.txt")" -eq "$(wc -l <"$dir/nocturne.txt")" ] ||
  fail "not every line of the manual text ends in CR LF"
grep -q "$(printf '\b')" "$dir/nocturne.txt" && fail "the manual text has overstrikes"
# Only DLLs that every Windows has (bcrypt since Vista): the C and C++ runtimes are linked in.
x86_64-w64-mingw32-objdump -p "$dir/nocturne.exe" | sed -n 's/^\tDLL Name: //p' | sort >"$scratch/dlls"
grep -viE '^(kernel32|user32|shell32|ole32|advapi32|bcrypt|msvcrt|api-ms-win-[a-z0-9-]+)\.dll$' \
  "$scratch/dlls" >&2 && fail "nocturne.exe needs a DLL Windows does not have (above)"
echo "zip: $(tr '\n' ' ' <"$scratch/files")needing only $(tr '\n' ' ' <"$scratch/dlls")"
