#!/bin/sh
# Runs a test script with the system's python3, where Debian's python3 packages install; a
# machine without python3 skips the test (77) instead of failing to start it.
if [ ! -x /usr/bin/python3 ]; then
  echo "SKIP: python3 is not installed"
  exit 77
fi
exec /usr/bin/python3 "$@"
