# Lintian, Debian's package checker, finds no error in the package.
. "$(dirname "$0")/lib.sh"
require lintian
build_deb
lintian --fail-on error "$deb" >"$scratch/lintian" 2>&1 || status=$?
cat "$scratch/lintian"
[ "${status:-0}" -eq 0 ] || fail "lintian reports errors"
