# Lintian, Debian's package checker, finds no error and no warning in the package, even with
# its pedantic checks; the info-level tags it prints are justified in cmake/Packaging.cmake.
. "$(dirname "$0")/lib.sh"
require lintian
build_deb
status=0
lintian --pedantic --info --fail-on error,warning "$deb" >"$scratch/lintian" 2>&1 || status=$?
grep -v -e '^N:' -e 'running with root privileges' "$scratch/lintian" || true
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings"
echo "lintian --pedantic: no errors, no warnings"
