# Shared by the packaging tests. Each test is run by CTest as
#   sh <test>.sh BUILD_DIR SOURCE_DIR VERSION
# and exits 0 when it passes, 77 when a tool it needs is missing (shown as skipped), and 1
# with a message when it fails.
set -eu
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
version=$3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Skips the test unless every named program is on the PATH. In CI (CI=true), which installs
# them all, a missing tool fails the test instead, so no check is skipped there unseen.
require() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || {
      [ "${CI:-}" = true ] && fail "$tool is not installed, and CI installs it"
      echo "SKIP: $tool is not installed"
      exit 77
    }
  done
}

# A scratch folder, removed when the test ends.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/nocturne-packaging.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Builds the Debian package from the build folder into the scratch folder and sets $deb to it.
build_deb() {
  require dpkg-deb dpkg-shlibdeps
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/cpack" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; }
  deb=$scratch/cpack/nocturne_${version}_$(dpkg --print-architecture).deb
  [ -f "$deb" ] || { ls "$scratch/cpack" >&2; fail "no package named $(basename "$deb")"; }
}
