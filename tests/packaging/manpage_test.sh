# The manual page renders without a warning and names the project's version.
. "$(dirname "$0")/lib.sh"
require groff
page=$source/doc/nocturne.6

groff -man -ww -z "$page" >"$scratch/groff" 2>&1 || { cat "$scratch/groff" >&2; fail "groff failed"; }
[ -s "$scratch/groff" ] && { cat "$scratch/groff" >&2; fail "groff warns"; }
if command -v man >/dev/null 2>&1; then
  MANWIDTH=80 man --warnings -l "$page" 2>"$scratch/man" >"$scratch/rendered" ||
    { cat "$scratch/man" >&2; fail "man -l failed"; }
  [ -s "$scratch/man" ] && { cat "$scratch/man" >&2; fail "man -l warns"; }
  grep -q '^NAME' "$scratch/rendered" || fail "man -l rendered no NAME section"
fi
grep -q "^\.TH NOCTURNE 6 .* \"nocturne $version\"" "$page" ||
  fail "the page's .TH line does not name nocturne $version"
echo "manual page renders cleanly"
