# Sourced by the wine scripts: a scratch folder of the run's own, removed on exit, and
# fail MESSAGE, which ends the run as a failure.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
