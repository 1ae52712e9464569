# The release build's program carries Debian's hardening: a position-independent executable,
# relocations read-only and bound at start-up, stack protection and fortified library calls.
. "$(dirname "$0")/lib.sh"
require readelf
program=$build/nocturne
readelf -hW "$program" | grep -q 'Type: *DYN' || fail "not a position-independent executable"
readelf -lW "$program" | grep -q GNU_RELRO || fail "no read-only relocations (relro)"
readelf -dW "$program" | grep -q 'BIND_NOW' || fail "relocations not bound at start-up (now)"
readelf -W --dyn-syms "$program" >"$scratch/symbols"
grep -q '__stack_chk_fail' "$scratch/symbols" || fail "no stack protector"
grep -v '__stack_chk_fail' "$scratch/symbols" | grep -q '__[a-z_]*_chk' ||
  fail "no fortified library call (_FORTIFY_SOURCE)"
echo "hardened: PIE, relro, now, stack protector, fortified calls"
